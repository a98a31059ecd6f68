#pragma once

#include "storage/Status.h"

#include <string>
#include <string_view>

namespace shv::storage {

// The outcome of the last file operation, as the program reads it back to report a failure:
// the error code and its text, the file it happened on and, for error 90, the engine's status
// number and message as the file error. When a refused system call is behind error 90 (a read
// the disk failed), the file error's message is what the system said ("Input/output error")
// rather than a guess at corruption, and systemError() keeps the system's number.
class LastError {
public:
    // Records an operation's outcome (success included: code 0, empty texts). `fileName` is the
    // table's name (full name when open, else its name variable).
    void record(Status status, std::string_view fileName);

    int ERRORCODE() const { return code_; }
    std::string ERROR() const { return text_; }
    std::string ERRORFILE() const { return file_; }
    int FILEERRORCODE() const { return fileErrorCode_; }
    std::string FILEERROR() const { return fileErrorText_; }
    int systemError() const { return systemError_; }

private:
    int code_ = 0;
    std::string text_;
    std::string file_;
    int fileErrorCode_ = 0;
    std::string fileErrorText_;
    int systemError_ = 0;
};

} // namespace shv::storage
