/*
 * Turns the numbers of a Status into words. errorText searches a fixed table, systemErrorText asks
 * the C library, errorDescription tries the first and falls back on the second, and statusText
 * joins the words and the raw numbers in one line. No call leaves state behind for the next, and a
 * number the table lacks is not a failure here: it goes on to the system's text.
 */
#include "storage/Status.h"

#include <array>
#include <cstring>
#include <utility>

namespace shv::storage {

// The view points at string literals, so it stays valid for the whole run and needs no owner. A
// new text needs the array size of 28 raised with it.
std::string_view errorText(int code) {
    static constexpr std::array<std::pair<int, std::string_view>, 28> kTexts{{
        {error::kFileNotFound, "File Not Found"},
        {error::kPathNotFound, "Path Not Found"},
        {error::kAccessDenied, "Access Denied"},
        {error::kInsufficientMemory, "Insufficient Memory"},
        {error::kFileAlreadyLocked, "File Is Already Locked"},
        {error::kRecordNotAvailable, "Record Not Available"},
        {error::kRecordNotFound, "Record Not Found"},
        {error::kInvalidDataFile, "Invalid Data File"},
        {error::kFileNotOpen, "File Not Open"},
        {error::kCreatesDuplicateKey, "Creates Duplicate Key"},
        {error::kRecordAlreadyHeld, "Record Is Already Held"},
        {error::kInvalidFilename, "Invalid Filename"},
        {error::kKeyFileMustBeRebuilt, "Key File Must Be Rebuilt"},
        {error::kInvalidRecordDeclaration, "Invalid Record Declaration"},
        {error::kUnableToLogTransaction, "Unable To Log Transaction"},
        {error::kFileAlreadyOpen, "File Already Open"},
        {error::kNoCreateAttribute, "No Create Attribute"},
        {error::kLogoutAlreadyActive, "LOGOUT Already Active"},
        {error::kExclusiveAccessRequired, "Exclusive Access Required"},
        {error::kInvalidFieldTypeDescriptor, "Invalid Field Type Descriptor"},
        {error::kInvalidIndexString, "Invalid Index String"},
        {error::kUnsupportedDataType, "Unsupported Data Type In File"},
        {error::kUnsupportedFunction, "Unsupported File Driver Function"},
        {error::kRecordChangedByAnotherStation, "Record Changed By Another Station"},
        {error::kFileSystemError, "File System Error"},
        {error::kLogoutNotActive, "LOGOUT Not Active"},
        {error::kBuildInProgress, "BUILD In Progress"},
        {error::kBuildCancelled, "BUILD Cancelled"},
    }};
    for (const auto& [number, text] : kTexts) {
        if (number == code) {
            return text;
        }
    }
    return {};
}

std::string systemErrorText(int systemError) {
    // strerror may reuse its buffer at the next call; the returned string is a copy.
    return std::strerror(systemError);
}

std::string errorDescription(int code) {
    if (code == error::kNone) {
        return {};
    }
    // The table wins over the system: 2 gives "File Not Found", while 28 has no fixed text and
    // gets the system's description.
    const std::string_view fixed = errorText(code);
    return fixed.empty() ? systemErrorText(code) : std::string(fixed);
}

std::string statusText(const Status& status) {
    std::string text = errorDescription(status.error) + " (" + std::to_string(status.error);
    if (status.status != 0) {
        text += ", status " + std::to_string(status.status);
    }
    if (status.systemError != 0) {
        text += ": ";
        text += systemErrorText(status.systemError);
    }
    return text + ")";
}

} // namespace shv::storage
