/*
 * Brings the outcomes of file and list operations into one form, so that error reports need not
 * know where a failure came from. A bare engine status is first recorded in a temporary LastError
 * and then converted like the file interface's own last error, which gives both the same codes and
 * texts. noteError() collects the failures.
 */
#include "catalogue/OperationError.h"

namespace shv::catalogue {

namespace {

std::string textOf(int code, std::string text) {
    // A text that is already there wins, and code 0 keeps its empty text, so success never gets a
    // description.
    if (text.empty() && code != 0) {
        text = storage::errorDescription(code);
    }
    return text;
}

} // namespace

OperationError OperationError::of(const storage::LastError& last) {
    OperationError error;
    error.code = last.ERRORCODE();
    error.text = textOf(error.code, last.ERROR());
    error.file = last.ERRORFILE();
    error.fileErrorCode = last.FILEERRORCODE();
    error.fileErrorText = last.FILEERROR();
    return error;
}

OperationError OperationError::of(storage::Status status, std::string_view fileName) {
    storage::LastError last;
    last.record(status, fileName);
    return of(last);
}

OperationError OperationError::of(QueueStatus status) {
    OperationError error;
    error.code = queueErrorCode(status);
    error.text = std::string(queueStatusText(status));
    return error;
}

void noteError(CheckedErrors& errors, std::string_view caption, OperationError error) {
    if (error.failed()) {
        errors.push_back({std::string(caption), std::move(error)});
    }
}

} // namespace shv::catalogue
