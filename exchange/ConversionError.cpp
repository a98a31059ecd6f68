#include "exchange/ConversionError.h"

#include <cstring>

namespace shv::exchange {

namespace {
constexpr int kPathNotFound = 3; // what the comma-delimited driver reports for a missing folder
}

ConversionError ConversionError::fromLastError(const storage::LastError& last,
                                               std::string_view operation) {
    ConversionError error;
    error.code = last.ERRORCODE();
    error.text = last.ERROR();
    error.file = last.ERRORFILE();
    error.operation = operation;
    error.fileErrorCode = last.FILEERRORCODE();
    if (error.text.empty() && error.code != storage::error::kNone) {
        error.text = error.code == kPathNotFound ? "Path Not Found" : std::strerror(error.code);
    }
    return error;
}

} // namespace shv::exchange
