#pragma once

#include <cstdint>
#include <string_view>

namespace shv::storage {

// Error codes of the file interface, as the rest of the system sees them.
namespace error {
constexpr int kNone = 0;
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kInsufficientMemory = 8;
constexpr int kFileAlreadyLocked = 32;
constexpr int kRecordNotAvailable = 33;
constexpr int kRecordNotFound = 35;
constexpr int kInvalidDataFile = 36;
constexpr int kFileNotOpen = 37;
constexpr int kCreatesDuplicateKey = 40;
constexpr int kRecordAlreadyHeld = 43;
constexpr int kInvalidFilename = 45;
constexpr int kKeyFileMustBeRebuilt = 46;
constexpr int kInvalidRecordDeclaration = 47;
constexpr int kUnableToLogTransaction = 48;
constexpr int kFileAlreadyOpen = 52;
constexpr int kNoCreateAttribute = 54;
constexpr int kLogoutAlreadyActive = 56;
constexpr int kExclusiveAccessRequired = 63;
constexpr int kInvalidFieldTypeDescriptor = 75;
constexpr int kInvalidIndexString = 76;
constexpr int kUnsupportedDataType = 79;
constexpr int kUnsupportedFunction = 80;
constexpr int kRecordChangedByAnotherStation = 89;
constexpr int kFileSystemError = 90;
constexpr int kLogoutNotActive = 91;
constexpr int kBuildInProgress = 92;
constexpr int kBuildCancelled = 93;
} // namespace error

// The fixed text of an error code ("Record Not Found" for 35); empty for codes without one.
std::string_view errorText(int code);

// The message that accompanies error 90 when the engine finds its own structures inconsistent.
constexpr std::string_view kCorruptionMessage = "Possible data corruption in file";

// The outcome of an engine call. `error` is a file-interface error code (0 = success). An
// internal consistency failure is error 90 with the engine's status number in `status`; an
// operating-system failure is its error number in `error` with `status` 0.
struct Status {
    int error = error::kNone;
    int status = 0;

    bool ok() const { return error == error::kNone; }
    explicit operator bool() const { return ok(); }

    static Status success() { return {}; }
    static Status failure(int errorCode) { return {errorCode, 0}; }
    // An internal consistency failure with its status number (522, 1477, ...).
    static Status corrupt(int statusNumber) { return {error::kFileSystemError, statusNumber}; }

    friend bool operator==(const Status&, const Status&) = default;
};

} // namespace shv::storage
