#pragma once

#include "storage/Status.h"
#include "storage/driver/LastError.h"

#include <string>
#include <string_view>

namespace shv::exchange {

// The error that ended a conversion, as a value: the file interface's last error (code, text,
// file) and the operation that failed. The window shows it as message(); the command-line tool
// prints it with its code.
struct ConversionError {
    int code = storage::error::kNone;
    std::string text;           // "File Not Found"
    std::string file;           // the file the error happened on
    std::string_view operation; // "OPEN", "CREATE", "NEXT", "APPEND", "FLUSH", "BUILD", "CLOSE",
                                // "RENAME" (the new catalogue into its place)
    int fileErrorCode = 0;      // for error 90: the engine's status number
    // Where the source went wrong, when the conversion can tell ("the value 123456789 in line
    // 3, column 3 does not fit its field"); empty otherwise.
    std::string detail;

    bool ok() const { return code == storage::error::kNone; }
    // "Error: " followed by the error's text, as the conversions report it, and the detail on
    // a line of its own.
    std::string message() const {
        return "Error: " + text + (detail.empty() ? std::string() : "\n" + detail);
    }

    // The last error of a file operation. An operating-system number without a text of the
    // file interface gets the system's description instead; a refused system call behind error
    // 90 puts what the system said into the detail.
    static ConversionError fromLastError(const storage::LastError& last,
                                         std::string_view operation);
};

} // namespace shv::exchange
