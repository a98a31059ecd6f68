#include "storage/keys/PresentEntries.h"

#include "storage/tree/EntryOrder.h"

namespace shv::storage {

Status PresentEntries::start() {
    ahead_.clear();
    exhausted_ = false;
    return fetch(true);
}

Status PresentEntries::advance() {
    if (!ahead_.empty()) {
        ahead_.pop_front();
    }
    return ahead_.empty() && !exhausted_ ? fetch(false) : Status::success();
}

Status PresentEntries::fetch(bool first) {
    const std::vector<std::uint8_t> from =
        first ? std::vector<std::uint8_t>(prefix_.begin(), prefix_.end()) : lastKey_;
    bool runFull = false;
    const Status s = tree_.forEachFrom(from, [&](const Entry& entry) {
        if (!first && compareKeys(entry.key(), from) == 0) {
            return true; // the last entry of the run before, still there
        }
        if (!hasPrefix(entry.key(), prefix_)) {
            return false;
        }
        ahead_.push_back(entry);
        runFull = ahead_.size() >= kRun;
        return !runFull;
    });
    exhausted_ = !runFull;
    if (!ahead_.empty()) {
        lastKey_.assign(ahead_.back().key().begin(), ahead_.back().key().end());
    }
    return s;
}

} // namespace shv::storage
