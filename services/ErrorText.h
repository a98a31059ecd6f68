#pragma once

#include "catalogue/OperationError.h"

#include <QString>

namespace shv::services {

// ERRORTEXT: the error's text without trailing blanks, " (", the error code, ")"; for error 90
// ("File System Error") the file driver's own text and code take their place. At most 150
// characters. Empty when the operation succeeded.
QString errorText(const catalogue::OperationError& error);

} // namespace shv::services
