#pragma once

#include "storage/Status.h"

#include <string>
#include <string_view>

namespace shv::storage {

// The outcome of the last file operation, as the program reads it back to report a failure:
// the error code and its text, the file it happened on and, for error 90, the engine's status
// number and message as the file error.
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

private:
    int code_ = 0;
    std::string text_;
    std::string file_;
    int fileErrorCode_ = 0;
    std::string fileErrorText_;
};

} // namespace shv::storage
