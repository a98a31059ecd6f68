#pragma once

#include "storage/Status.h"
#include "storage/table/EntryKeys.h"
#include "storage/tree/EntryTree.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace shv::storage {

// The entries present under a key prefix, walked in order and read a run at a time: one
// descent of the tree per run instead of one per entry. Made for a merge that changes only the
// entry the walk stands on and entries below it, so the entries read ahead are still as they
// were when the walk reaches them.
class PresentEntries {
public:
    PresentEntries(EntryTree& tree, EntryBytes prefix) : tree_(tree), prefix_(std::move(prefix)) {}

    // To the first entry under the prefix.
    Status start();
    // The entry the walk stands on; nullptr past the last.
    const Entry* current() const { return next_ < count_ ? &ahead_[next_] : nullptr; }
    Status advance();

private:
    static constexpr std::size_t kRun = 512;
    // Reads the next run: from the prefix on at the start, then past the last entry read.
    Status fetch(bool first);

    EntryTree& tree_;
    EntryBytes prefix_;
    // The run read: ahead_[next_] to ahead_[count_ - 1] are still to come. The entries of
    // one run take the places (and the storage) of the run before.
    std::vector<Entry> ahead_;
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    std::vector<std::uint8_t> lastKey_;
    bool exhausted_ = false;
};

} // namespace shv::storage
