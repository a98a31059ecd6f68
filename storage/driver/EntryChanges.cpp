/*
 * Applies entry changes to the tree and, after each one that succeeds, records how to reverse it:
 * the key, plus the entry that stood there before, if any. undo() works back through these steps,
 * so a refused change leaves nothing to reverse.
 */
#include "storage/driver/EntryChanges.h"

namespace shv::storage {

Status EntryChanges::insert(const Entry& entry) {
    return insert(Entry(entry));
}

Status EntryChanges::insert(Entry&& entry) {
    // The key is copied first because the move below gives the entry's bytes away.
    std::vector<std::uint8_t> key(entry.key().begin(), entry.key().end());
    if (Status s = tree_.insert(std::move(entry)); !s) {
        return s;
    }
    steps_.push_back({std::move(key), std::nullopt});
    return Status::success();
}

Status EntryChanges::remove(Key key) {
    std::optional<Entry> before;
    if (Status s = tree_.find(key, before); !s) {
        return s;
    }
    if (Status s = tree_.remove(key); !s) {
        return s;
    }
    steps_.push_back({{key.begin(), key.end()}, std::move(before)});
    return Status::success();
}

Status EntryChanges::put(const Entry& entry) {
    std::optional<Entry> before;
    if (Status s = tree_.find(entry.key(), before); !s) {
        return s;
    }
    if (Status s = tree_.put(entry); !s) {
        return s;
    }
    steps_.push_back({{entry.key().begin(), entry.key().end()}, std::move(before)});
    return Status::success();
}

// Example: inserting A and then replacing it leaves two steps; undo puts the first A back, then
// removes it.
Status EntryChanges::undo() {
    while (!steps_.empty()) {
        Step step = std::move(steps_.back());
        steps_.pop_back();
        if (step.before) {
            if (Status s = tree_.put(*step.before); !s) {
                return s;
            }
        } else if (Status s = tree_.remove(step.key); !s) {
            return s;
        }
    }
    return Status::success();
}

} // namespace shv::storage
