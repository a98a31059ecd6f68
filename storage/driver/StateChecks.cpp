// The state-check table of the file interface. Before every operation the table's state bits
// are checked against what the operation requires and forbids:
//   required bit missing  -> open 37, current row or sequence 33, exclusive 63, write access 5
//                            (a closed table is not checked when the operation opens itself)
//   forbidden bit present -> open 52, transaction 56, any other: the operation is skipped
//   a build with progress events running -> 92 for all but CLOSE, NAME and property reads
// and after it the success or failure column updates the bits. Run-time index usability (46)
// needs the driver and is checked by the file interface right after these checks.
#include "storage/driver/StateChecks.h"

namespace shv::storage {
namespace {

using namespace statebit;

// Arguments run: required, forbidden, set on success, cleared on success, cleared on failure. A
// column left out changes nothing.
StateRule rule(std::uint32_t required, std::uint32_t forbids, std::uint32_t sets = 0,
               std::uint32_t clears = 0, std::uint32_t clearsOnFailure = 0) {
    StateRule r;
    r.required = required;
    r.forbids = forbids;
    r.setsOnSuccess = sets;
    r.clearsOnSuccess = clears;
    r.clearsOnFailure = clearsOnFailure;
    return r;
}

// A successful read makes the row current. What a failed one loses is up to the caller: GetByKey
// loses the current row, Next the sequence as well, Reget neither.
StateRule readRule(std::uint32_t required, std::uint32_t clearsOnFailure) {
    StateRule r = rule(required, 0, kCurrentRow, 0, clearsOnFailure);
    r.readsRow = true;
    return r;
}

// The flag lifts only the requirements, and only while the table is closed; forbidden bits are
// still checked.
StateRule selfOpening(StateRule r) {
    r.opensItself = true;
    return r;
}

StateRule makeRule(Operation operation) {
    switch (operation) {
    case Operation::Open:
    case Operation::Share:
        return rule(0, kOpen, kOpen);
    case Operation::Close:
        // Closing forgets everything about the open table.
        return rule(kOpen, kTransaction, 0, ~0u);
    case Operation::Create:
    case Operation::Copy:
    case Operation::Remove:
    case Operation::Rename:
        return selfOpening(rule(0, kOpen));
    case Operation::Add:
        return rule(kOpen | kWrite, 0, kCurrentRow, kRowHeld | kWatchArmed);
    case Operation::Append:
        return rule(kOpen | kWrite, 0);
    case Operation::Put:
        return rule(kOpen | kCurrentRow | kWrite, 0, 0, kRowHeld | kWatchArmed);
    case Operation::Delete:
        // Dropping the current row makes a second Delete or a Put fail with 33 until another row
        // becomes current.
        return rule(kOpen | kCurrentRow | kWrite, 0, 0, kCurrentRow | kRowHeld | kWatchArmed);
    case Operation::GetByKey:
    case Operation::GetByKeyAndRecord:
    case Operation::GetByRecord:
        return readRule(kOpen, kCurrentRow);
    case Operation::Reget:
        return readRule(kOpen, 0);
    case Operation::Set:
    case Operation::Reset:
        return rule(kOpen, 0, kSequence, 0, kSequence);
    case Operation::Next:
    case Operation::Previous:
        // Set or Reset must have established the sequence. A failed step ends it, so the next Next
        // or Previous gives 33 until one of them succeeds again.
        return readRule(kOpen | kSequence, kCurrentRow | kSequence);
    case Operation::Skip:
        // Skip moves without reading a row, so even a successful one leaves no current row.
        return rule(kOpen | kSequence, 0, 0, kCurrentRow, kCurrentRow | kSequence);
    case Operation::Bof:
    case Operation::Eof:
        return rule(kOpen | kSequence, 0);
    case Operation::Position:
    case Operation::Pointer:
        return rule(kOpen | kCurrentRow, 0);
    case Operation::Records:
    case Operation::Bytes:
    case Operation::Duplicate:
    case Operation::NoMemo:
    case Operation::Send:
        return rule(kOpen, 0);
    case Operation::Build:
        // kOpen is not among the requirements: a closed table passes, while an open one lacking
        // kExclusive gets 63.
        return selfOpening(rule(kWrite | kExclusive, kTransaction, 0, 0, kCurrentRow | kSequence));
    case Operation::Pack:
        return selfOpening(rule(kWrite | kExclusive, kTransaction, 0, kCurrentRow | kSequence,
                                kCurrentRow | kSequence));
    case Operation::Empty:
        return rule(kOpen | kWrite | kExclusive, kTransaction);
    case Operation::Hold:
        // Only the request is recorded here; updateState turns it into kRowHeld at the next
        // operation that reads a row.
        return rule(kOpen, 0, kHoldRequested);
    case Operation::Release:
        return rule(kOpen, 0, 0, kRowHeld);
    case Operation::Watch:
        return rule(kOpen, 0, kWatchRequested);
    case Operation::Lock:
        // Forbidding kLocked makes a second Lock a silent skip, as it is neither the open nor the
        // transaction bit.
        return rule(kOpen, kLocked, kLocked | kExclusive);
    case Operation::Unlock:
        return rule(kOpen | kLocked, kTransaction, 0, kLocked);
    case Operation::Stream:
        return rule(kOpen, kStreaming, kStreaming);
    case Operation::Flush:
        return rule(kOpen, 0, 0, kStreaming);
    case Operation::Logout:
        return rule(kOpen, kTransaction, kTransaction);
    case Operation::Commit:
    case Operation::Rollback:
        // Outside a transaction these are skipped without error, because a missing kTransaction
        // falls to the last branch of checkState.
        return rule(kOpen | kTransaction, 0, 0, kTransaction);
    case Operation::Name:
    case Operation::PropertyGet:
    case Operation::PropertySet:
        return rule(0, 0);
    }
    return rule(0, 0);
}

// Operation values serve directly as indexes, so Unlock must keep the highest value: an enumerator
// placed after it would lie outside the array.
struct RuleTable {
    StateRule rules[static_cast<int>(Operation::Unlock) + 1];
    RuleTable() {
        for (int i = 0; i <= static_cast<int>(Operation::Unlock); ++i) {
            rules[i] = makeRule(static_cast<Operation>(i));
        }
    }
};

bool allowedDuringBuild(Operation operation) {
    return operation == Operation::Close || operation == Operation::Name ||
           operation == Operation::PropertyGet;
}

} // namespace

const StateRule& stateRule(Operation operation) {
    // Built once, on the first call; the returned references stay valid from then on.
    static const RuleTable table;
    return table.rules[static_cast<int>(operation)];
}

StateVerdict checkState(Operation operation, const TableState& state) {
    const StateRule& r = stateRule(operation);
    StateVerdict verdict;
    // has() wants both bits, so a build without progress events does not refuse anything here.
    if (state.has(kBuilding | kProgressEvents) && !allowedDuringBuild(operation)) {
        verdict.error = error::kBuildInProgress;
        return verdict;
    }
    const bool open = state.has(kOpen);
    if ((r.required & kOpen) != 0 && !open) {
        verdict.error = error::kFileNotOpen;
        return verdict;
    }
    const std::uint32_t forbidden = r.forbids & state.bits;
    if ((forbidden & kOpen) != 0) {
        verdict.error = error::kFileAlreadyOpen;
        return verdict;
    }
    if ((forbidden & kTransaction) != 0) {
        verdict.error = error::kLogoutAlreadyActive;
        return verdict;
    }
    if (forbidden != 0) {
        verdict.skip = true;
        return verdict;
    }
    // This comes after the forbidden bits, so a Build during a transaction is refused with 56
    // before the closed-table exemption applies.
    if (!open && r.opensItself) {
        return verdict;
    }
    // Put requires kOpen, kCurrentRow and kWrite (1 + 2 + 64 = 67). With bits 65, the missing part
    // is 2, which gives 33. When several bits are missing, the first matching branch decides.
    const std::uint32_t missing = r.required & ~state.bits;
    if ((missing & (kCurrentRow | kSequence)) != 0) {
        verdict.error = error::kRecordNotAvailable;
    } else if ((missing & kExclusive) != 0) {
        verdict.error = error::kExclusiveAccessRequired;
    } else if ((missing & kWrite) != 0) {
        verdict.error = error::kAccessDenied;
    } else if (missing != 0) {
        // By the rules above only kLocked (Unlock) or kTransaction (Commit, Rollback) can be left
        // here.
        verdict.skip = true;
    }
    return verdict;
}

void updateState(Operation operation, bool succeeded, TableState& state) {
    const StateRule& r = stateRule(operation);
    // The requests are noted before being cleared. After Hold, a Next on bits 289 (open, sequence,
    // hold requested) ends at 547: open, sequence, row held and current row. A failed read uses up
    // the requests and also drops an earlier hold or watch.
    if (r.readsRow) {
        const bool hold = state.has(kHoldRequested);
        const bool watch = state.has(kWatchRequested);
        state.clear(kHoldRequested | kWatchRequested | kRowHeld | kWatchArmed);
        if (succeeded) {
            state.set((hold ? kRowHeld : 0) | (watch ? kWatchArmed : 0));
        }
    }
    if (succeeded) {
        // Clearing precedes setting, so a bit named in both columns would end up set.
        state.clear(r.clearsOnSuccess);
        state.set(r.setsOnSuccess);
    } else {
        state.clear(r.clearsOnFailure);
    }
}

} // namespace shv::storage
