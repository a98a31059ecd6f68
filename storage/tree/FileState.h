#pragma once

#include "storage/tree/ShareMode.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The state of a physical file and the locks it holds, with the steps allowed between them
// (the diagram at the top of PhysicalFile.h). The physical file changes its state and its lock
// level only through these tables; a step they do not allow is an internal fault.
namespace shv::storage {

// What a physical file is doing.
enum class FileState : std::uint8_t {
    kIdle,       // no operation
    kReading,    // an operation that reads
    kWriting,    // an operation that modifies (write mode), or the commit of one
    kListed,     // write mode kept for a transaction between two of its operations
    kPhase1Done, // a commit's log is on disk and pointed at; phase 2 or dropping it follows
};

// What moves a physical file from one state to the next.
enum class FileStep : std::uint8_t {
    kBeginReading, // an operation that reads begins (inside write mode it stays writing)
    kBeginWriting, // an operation that modifies begins
    kEnd,          // the operation ends outside a transaction, or its begin failed
    kEndListed,    // an operation ends inside a transaction: write mode stays
    kPhase1,       // phase 1 of a commit is done
    kLeavePhase1,  // phase 2 is done, or the commit is dropped
    kAbandon,      // the file is given up: close of a damaged file, end of the process
};

// The state `step` leads to from `from`; nothing when the step is not allowed there.
std::optional<FileState> stateAfter(FileState from, FileStep step);

// What the copy of the header is good for. Not a step of the operations: it only says whether
// the next page access must read the header (again).
enum class HeaderState : std::uint8_t {
    kUnread, // never read, or dropped with the changes: read it at the next access
    kKept,   // read before; good as it is unless another process committed since
    kFresh,  // good for the current operation (read or checked under its lock)
};

// The byte-range locks (Locks.h) a physical file holds.
enum class LockLevel : std::uint8_t {
    kNone,
    kReaderSlot, // one reader slot
    kWriter,     // the writer byte
    kAllReaders, // every reader slot; in shared mode over the writer byte, which stays held
};

// The locks by sharing mode. Shared: a reading operation holds a reader slot, a modifying one
// the writer byte, its commit every reader slot as well. Deny-write: operations hold nothing
// (nobody else writes), a commit holds every reader slot, the repair of a pending log the
// writer byte. Exclusive: nothing, ever.
LockLevel operationLevel(ShareMode share, bool write);
LockLevel commitLevel(ShareMode share);
// Whether a file shared in `share` mode may go from holding `from` to holding `to` (a level
// is always allowed to stay as it is).
bool lockStepAllowed(ShareMode share, LockLevel from, LockLevel to);

// The names, for messages and test output.
std::string_view nameOf(FileState state);
std::string_view nameOf(FileStep step);
std::string_view nameOf(LockLevel level);

} // namespace shv::storage
