/*
 * Decides which state a physical file moves to and which lock changes it may make, by searching
 * two constant tables. Nothing here keeps state or takes a lock: the caller passes in its current
 * state or level and acts on the answer. operationLevel and commitLevel choose the level to aim
 * for from the sharing mode, and lockStepAllowed judges the move there from the level held.
 */
#include "storage/tree/FileState.h"

#include <algorithm>
#include <array>

namespace shv::storage {

namespace {

// The pair of `from` and `step` must stay unique in the table: stateAfter takes the first match,
// so a second row for the same pair would never be seen.
struct StateStep {
    FileState from;
    FileStep step;
    FileState to;
};

using enum FileState;
using enum FileStep;

// Every step a physical file may take; any other is refused.
constexpr std::array kStateSteps{
    StateStep{kIdle, kBeginReading, kReading},
    StateStep{kIdle, kBeginWriting, kWriting},
    StateStep{kReading, kBeginReading, kReading}, // one more reading operation while streaming
    StateStep{kReading, kBeginWriting, kWriting}, // into write mode
    StateStep{kWriting, kBeginReading, kWriting},
    StateStep{kWriting, kBeginWriting, kWriting},
    StateStep{kListed, kBeginReading, kWriting},
    StateStep{kListed, kBeginWriting, kWriting},
    StateStep{kIdle, kEnd, kIdle},
    StateStep{kReading, kEnd, kIdle},
    StateStep{kWriting, kEnd, kIdle},
    StateStep{kListed, kEnd, kIdle}, // the transaction has let go of the file
    StateStep{kWriting, kEndListed, kListed},
    StateStep{kListed, kEndListed, kListed},
    StateStep{kWriting, kPhase1, kPhase1Done},
    StateStep{kListed, kPhase1, kPhase1Done}, // a transaction's commit between operations
    StateStep{kPhase1Done, kLeavePhase1, kWriting},
    StateStep{kIdle, kAbandon, kIdle},
    StateStep{kReading, kAbandon, kIdle},
    StateStep{kWriting, kAbandon, kIdle},
    StateStep{kListed, kAbandon, kIdle},
    StateStep{kPhase1Done, kAbandon, kIdle},
};

// Exclusive mode has no row, so such a file can only stay at the level it has. Nor is there a row
// from a reader slot to the writer byte: a shared file that turns from reading to writing must
// pass through kNone.
struct LockStep {
    ShareMode share;
    LockLevel from;
    LockLevel to;
};

// Every change of the locks held, by sharing mode; any other is refused.
constexpr std::array kLockSteps{
    LockStep{ShareMode::kShared, LockLevel::kNone, LockLevel::kReaderSlot},
    LockStep{ShareMode::kShared, LockLevel::kReaderSlot, LockLevel::kNone},
    LockStep{ShareMode::kShared, LockLevel::kNone, LockLevel::kWriter},
    LockStep{ShareMode::kShared, LockLevel::kWriter, LockLevel::kNone},
    LockStep{ShareMode::kShared, LockLevel::kWriter, LockLevel::kAllReaders},
    LockStep{ShareMode::kShared, LockLevel::kAllReaders, LockLevel::kWriter},
    LockStep{ShareMode::kShared, LockLevel::kAllReaders, LockLevel::kNone}, // abandoned
    LockStep{ShareMode::kDenyWrite, LockLevel::kNone, LockLevel::kAllReaders},
    LockStep{ShareMode::kDenyWrite, LockLevel::kAllReaders, LockLevel::kNone},
    LockStep{ShareMode::kDenyWrite, LockLevel::kNone, LockLevel::kWriter}, // a repair
    LockStep{ShareMode::kDenyWrite, LockLevel::kWriter, LockLevel::kNone},
};

} // namespace

std::optional<FileState> stateAfter(FileState from, FileStep step) {
    const auto* found =
        std::find_if(kStateSteps.begin(), kStateSteps.end(),
                     [&](const StateStep& s) { return s.from == from && s.step == step; });
    if (found == kStateSteps.end()) {
        // Empty rather than `from`, so that a refusal differs from an allowed step that changes
        // nothing: kIdle with kEnd gives kIdle, while kPhase1Done with kEnd gives nothing.
        return std::nullopt;
    }
    return found->to;
}

LockLevel operationLevel(ShareMode share, bool write) {
    if (share != ShareMode::kShared) {
        return LockLevel::kNone;
    }
    return write ? LockLevel::kWriter : LockLevel::kReaderSlot;
}

// In shared mode the lock table reaches kAllReaders only from kWriter, so the writer byte must be
// held first; a deny-write file goes there straight from kNone.
LockLevel commitLevel(ShareMode share) {
    return share == ShareMode::kExclusive ? LockLevel::kNone : LockLevel::kAllReaders;
}

bool lockStepAllowed(ShareMode share, LockLevel from, LockLevel to) {
    // Equal levels pass before the table is searched, so it needs no rows for them, and kNone to
    // kNone is allowed in exclusive mode too.
    return from == to || std::any_of(kLockSteps.begin(), kLockSteps.end(), [&](const LockStep& s) {
               return s.share == share && s.from == from && s.to == to;
           });
}

std::string_view nameOf(FileState state) {
    switch (state) {
    case kIdle:
        return "idle";
    case kReading:
        return "reading";
    case kWriting:
        return "writing";
    case kListed:
        return "listed";
    case kPhase1Done:
        return "phase 1 done";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from a number.
    return "?";
}

std::string_view nameOf(FileStep step) {
    switch (step) {
    case kBeginReading:
        return "begin reading";
    case kBeginWriting:
        return "begin writing";
    case kEnd:
        return "end";
    case kEndListed:
        return "end listed";
    case kPhase1:
        return "phase 1";
    case kLeavePhase1:
        return "leave phase 1";
    case kAbandon:
        return "abandon";
    }
    return "?";
}

std::string_view nameOf(LockLevel level) {
    switch (level) {
    case LockLevel::kNone:
        return "none";
    case LockLevel::kReaderSlot:
        return "reader slot";
    case LockLevel::kWriter:
        return "writer";
    case LockLevel::kAllReaders:
        return "all readers";
    }
    return "?";
}

} // namespace shv::storage
