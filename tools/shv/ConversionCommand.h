#pragma once

#include "exchange/ConversionError.h"
#include "exchange/Conversions.h"
#include "tools/shv/Console.h"

#include <string>

namespace shv::tool {

// The end of shv export and shv import: the number of records converted on standard output and
// exit status 0, or the error that stopped the conversion ("shv: export: cannot open
// /books/missing.shv: File Not Found (2)", then the records an export wrote before it, or for
// an import that nothing was imported) on standard error and exit status 2.
int conversionOutcome(const Console& console, std::string_view command,
                      const exchange::ConversionResult& result);

} // namespace shv::tool
