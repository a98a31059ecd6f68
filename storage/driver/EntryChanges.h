#pragma once

#include "storage/Status.h"
#include "storage/tree/EntryTree.h"

#include <vector>

namespace shv::storage {

// The entry changes of one row operation, kept so that a failure half-way (a duplicate key)
// can put every entry back as it was before the operation.
class EntryChanges {
public:
    explicit EntryChanges(EntryTree& tree) : tree_(tree) {}

    Status insert(const Entry& entry);
    Status insert(Entry&& entry); // the same, taking the entry's bytes
    // Removes the entry with this key part; it must exist.
    Status remove(Key key);
    // Inserts or replaces.
    Status put(const Entry& entry);
    // Undoes every change made through this object, the latest first.
    Status undo();
    EntryTree& tree() { return tree_; }

private:
    struct Step {
        std::vector<std::uint8_t> key;
        std::optional<Entry> before; // none: the entry was new
    };
    EntryTree& tree_;
    std::vector<Step> steps_;
};

} // namespace shv::storage
