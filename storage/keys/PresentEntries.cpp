/*
 * Walks the tree entries under a prefix through a buffer of up to kRun entries. start() fills it,
 * and advance() refills it from the last key read once it is used up.
 */
#include "storage/keys/PresentEntries.h"

#include "storage/tree/EntryOrder.h"

namespace shv::storage {

Status PresentEntries::start() {
    next_ = count_ = 0;
    exhausted_ = false;
    return fetch(true);
}

Status PresentEntries::advance() {
    if (next_ < count_) {
        ++next_;
    }
    return next_ == count_ && !exhausted_ ? fetch(false) : Status::success();
}

Status PresentEntries::fetch(bool first) {
    const std::vector<std::uint8_t> from =
        first ? std::vector<std::uint8_t>(prefix_.begin(), prefix_.end()) : lastKey_;
    bool runFull = false;
    next_ = count_ = 0;
    const Status s = tree_.forEachFrom(from, [&](const Entry& entry) {
        // Only one entry can match, the one the search started from.
        if (!first && compareKeys(entry.key(), from) == 0) {
            return true; // the last entry of the run before, still there
        }
        if (!hasPrefix(entry.key(), prefix_)) {
            return false;
        }
        if (count_ == ahead_.size()) {
            ahead_.emplace_back();
        }
        Entry& kept = ahead_[count_++];
        kept.bytes.assign(entry.bytes.begin(), entry.bytes.end());
        kept.keyLength = entry.keyLength;
        runFull = count_ >= kRun;
        return !runFull;
    });
    // A run that stopped early met the end of the prefix or the tree. With exactly 512 entries the
    // run is full, and one more fetch finds nothing.
    exhausted_ = !runFull;
    if (count_ != 0) {
        const Key last = ahead_[count_ - 1].key();
        lastKey_.assign(last.begin(), last.end());
    }
    return s;
}

} // namespace shv::storage
