// The one way the open catalogue's changes reach its file: every write that commits goes
// through commitChange, the load's commit through reopenIfWritesStopped.
#include "catalogue/OpenCatalogue.h"

namespace shv::catalogue {

OperationError OpenCatalogue::commitChange(const std::function<storage::Status()>& change) {
    // The error is taken before a reopen, which would replace the last error.
    const OperationError outcome =
        change().ok() ? OperationError{} : OperationError::of(files_.lastError());
    reopenIfWritesStopped();
    return outcome;
}

// A catalogue file whose write failed takes no more changes until it is closed: after a commit
// that failed, and after one that failed past its commit point and so took place. The table is
// then closed and opened again on the row it stood on, so that the next change works from what
// is on disk (its first write completes a pending log) instead of failing. A damaged table
// (error 90) is left as it is, refusing work until the user closes it.
void OpenCatalogue::reopenIfWritesStopped() {
    if (!isOpen() || REELVARIUM_.state.damaged() || !files_.writesStopped(REELVARIUM_)) {
        return;
    }
    const RecordPosition current = tablePosition();
    (void)closeTable();
    check("Can't Close Shelvarium");
    (void)openTable();
    check("Can't Open Shelvarium");
    if (current > 0 && isOpen()) {
        (void)getRecord(current); // the same row, as it is stored
    }
}

} // namespace shv::catalogue
