#pragma once

#include "catalogue/OperationError.h"

#include <QString>

class QWidget;

namespace shv::storage {
class FileInterface;
}

namespace shv::services {

// CHECKERROR: when the last file or list operation ended with an error, a box captioned
// `caption` whose text is ten blanks followed by the error's text, with the information icon
// and an OK button; otherwise nothing. The caller goes on either way.
void CHECKERROR(const QString& caption, const catalogue::OperationError& lastError,
                QWidget* parent = nullptr);
// The same for the last operation of the file interface.
void CHECKERROR(const QString& caption, const storage::FileInterface& files,
                QWidget* parent = nullptr);
// Reports each failed step of a run (a load, the create steps) under its own caption, in order.
void CHECKERROR(const catalogue::CheckedErrors& failedSteps, QWidget* parent = nullptr);

} // namespace shv::services
