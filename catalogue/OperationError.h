#pragma once

#include "catalogue/QueueStatus.h"
#include "storage/Status.h"
#include "storage/driver/LastError.h"

#include <string>
#include <string_view>
#include <vector>

namespace shv::catalogue {

// The outcome of one file or list operation as the error report reads it back: the error code
// and its text, the file it happened on and, for error 90, the engine's status number and
// message as the file error. Code 0 means the operation succeeded.
struct OperationError {
    int code = 0;              // ERRORCODE
    std::string text;          // ERROR
    std::string file;          // ERRORFILE
    int fileErrorCode = 0;     // FILEERRORCODE
    std::string fileErrorText; // FILEERROR

    bool failed() const { return code != 0; }

    // The last error of the file interface. An operating-system error without a text of the
    // file interface gets the system's own words ("Permission denied").
    static OperationError of(const storage::LastError& last);
    // A status returned by the engine for `fileName` (as the file interface would record it).
    static OperationError of(storage::Status status, std::string_view fileName);
    // A list operation's outcome (lists have no file).
    static OperationError of(QueueStatus status);
};

// A step that reports its failure through the caption-taking error report and then goes on:
// the caption the step names and the error its operation ended with.
struct CheckedError {
    std::string caption;
    OperationError error;
};

// The failed steps of a run, in the order they happened.
using CheckedErrors = std::vector<CheckedError>;

// Appends a failed step to `errors`; a successful one adds nothing.
void noteError(CheckedErrors& errors, std::string_view caption, OperationError error);

} // namespace shv::catalogue
