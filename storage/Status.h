#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shv::storage {

// Error codes of the file interface, as the rest of the system sees them.
namespace error {
constexpr int kNone = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3; // the comma-delimited driver: a missing folder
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

// The engine's status numbers: what error 90 ("File System Error") carries when the engine
// finds its own structures inconsistent or cannot go on. Each number has one name, here.
namespace status {
// The container: header, page images, packing, zones.
constexpr int kLiteralOverrun = 522;      // unpacking: a literal group overruns the page
constexpr int kRepeatOverrun = 530;       // unpacking: a repeat group overruns the page
constexpr int kStoredSizeMismatch = 1477; // a page's stored size does not match its zone
constexpr int kEntriesMisframed = 1602;   // a page's entries do not end at its expanded size
constexpr int kEstimateTooSmall = 1659;   // a page's expanded size exceeds its size estimate
// A page image larger than 15104 bytes (no zone holds it), or a page or the commit log that
// would lie beyond the file's addressable end.
constexpr int kPageOrFileTooLarge = 1678;
constexpr int kPageInNoZone = 1735;  // a page number lies in no zone (or the zones overlap)
constexpr int kShiftTooLarge = 1781; // a zone shift larger than the zone's page size
// The entry tree, the page cache, the commit log and the transactions.
constexpr int kEntryLinksInconsistent = 300; // a page's entries or child links contradict the tree
constexpr int kDuplicateKey = 706;
constexpr int kMissingEntry = 780;
constexpr int kEntryTooLong = 824; // an entry longer than 15093 bytes
constexpr int kRootNotRefreshed = 1013;
constexpr int kLengthNotRefreshed = 1143;
constexpr int kIdentifierNotWriteMode = 1163;
constexpr int kIdentifierNotRefreshed = 1164;
constexpr int kIdentifiersExhausted = 1173;
constexpr int kInsertNotWriteMode = 1194;
constexpr int kDeleteNotWriteMode = 1203;
constexpr int kSplitSingleEntry = 1364;
constexpr int kMovePageEmpty = 1891;
constexpr int kMoveSeparatorMissing = 1894;
constexpr int kShortRead = 2172;
constexpr int kTooManyControlFiles = 2183;
constexpr int kReadLengthNotGranule = 2272;
constexpr int kReadFailed = 2277; // the system refused a read (its error number goes beside)
constexpr int kWriteLengthNotGranule = 2286;
// A physical file asked for a step its state or its locks do not allow (FileState.h).
constexpr int kStepNotAllowed = 2301;
// The key build.
constexpr int kMissingBookkeeping = 3101; // the table or a key has no bookkeeping entry
constexpr int kBadBookkeeping = 3102;     // a bookkeeping value is not two words
constexpr int kBadDataRow = 3103;         // a data row's length is not the record length
constexpr int kBadKeyEntry = 3104;        // a key entry carries no record id
} // namespace status

// The names the status numbers had in the layers that used them, while work that uses them
// lands; new code names the numbers through status::.
namespace fault = status;
namespace treestatus = status;
namespace keybuildstatus = status;

// The fixed text of an error code ("Record Not Found" for 35); empty for codes without one.
std::string_view errorText(int code);

// The message that accompanies error 90 when the engine finds its own structures inconsistent.
constexpr std::string_view kCorruptionMessage = "Possible data corruption in file";

// The outcome of an engine call. `error` is a file-interface error code (0 = success). An
// internal consistency failure is error 90 with the engine's status number in `status`; an
// operating-system failure is its error number in `error` with `status` 0. When a status stands
// for an operating-system call that failed (a read the system refused), `systemError` keeps
// the system's own error number, so that a message can say what the system said; it is detail
// and takes no part in comparisons.
struct Status {
    int error = error::kNone;
    int status = 0;
    int systemError = 0;

    bool ok() const { return error == error::kNone; }
    explicit operator bool() const { return ok(); }

    static Status success() { return {}; }
    static Status failure(int errorCode) { return {errorCode, 0, 0}; }
    // An internal consistency failure with its status number (522, 1477, ...), and the
    // system's error number when a refused system call is behind it.
    static Status corrupt(int statusNumber, int systemErrorNumber = 0) {
        return {error::kFileSystemError, statusNumber, systemErrorNumber};
    }

    friend bool operator==(const Status& a, const Status& b) {
        return a.error == b.error && a.status == b.status;
    }
};

// What the system says about one of its error numbers ("Input/output error").
std::string systemErrorText(int systemError);

// What an error code means in words: the file interface's own text ("Record Not Found", "Path
// Not Found" for 3) or, for an operating-system error number without one, the system's
// description ("No space left on device"); empty for 0.
std::string errorDescription(int code);

// A status in one line, as the tool, the checkers and the conversions show it: the words, then
// the code, the engine's status number and what the system said, in parentheses:
// "Record Not Found (35)", "File System Error (90, status 1602)",
// "File System Error (90, status 2277: Input/output error)".
std::string statusText(const Status& status);

} // namespace shv::storage
