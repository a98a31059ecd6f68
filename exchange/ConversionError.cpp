/*
 * Copies the last error's code and texts into a value of its own, so later file operations cannot
 * change the report.
 */
#include "exchange/ConversionError.h"

namespace shv::exchange {

ConversionError ConversionError::fromLastError(const storage::LastError& last,
                                               std::string_view operation) {
    ConversionError error;
    error.code = last.ERRORCODE();
    error.text = last.ERROR();
    error.file = last.ERRORFILE();
    // This keeps a view, so the caller's text must outlive the error, as a literal does.
    error.operation = operation;
    error.fileErrorCode = last.FILEERRORCODE();
    if (error.text.empty()) {
        error.text = storage::errorDescription(error.code);
    }
    if (last.systemError() != 0) {
        error.detail = "The system reports: " + storage::systemErrorText(last.systemError());
    }
    return error;
}

} // namespace shv::exchange
