#pragma once

#include "storage/Status.h"
#include "storage/container/Page.h"
#include "storage/tree/EntryTree.h"

#include <optional>

namespace shv::storage {

// Where positioning on a key finds its entries: the file's entry tree for stored keys, or the
// in-memory entries of a run-time index. Both hold entries of the same layout (table id, key
// number, key value, record id as KeyEntry.h gives them), so the search keys of KeySearch.h
// serve either. The searches behave as EntryTree's: an entry found is copied into `entry`,
// nothing found leaves it empty.
class KeyEntrySource {
public:
    virtual ~KeyEntrySource() = default;

    virtual Status find(Key key, std::optional<Entry>& entry) = 0;
    virtual Status firstAfter(Key key, std::optional<Entry>& entry) = 0;
    virtual Status lastBefore(Key key, std::optional<Entry>& entry) = 0;
    // The exact entry, or else the first one after it.
    virtual Status firstAtOrAfter(Key key, std::optional<Entry>& entry) = 0;
    // The smallest and the largest entry whose key part starts with `prefix`.
    virtual Status firstWithPrefix(Key prefix, std::optional<Entry>& entry) = 0;
    virtual Status lastWithPrefix(Key prefix, std::optional<Entry>& entry) = 0;
};

// The entry tree of a physical file as a source of key entries.
class TreeEntrySource final : public KeyEntrySource {
public:
    explicit TreeEntrySource(EntryTree& tree) : tree_(tree) {}

    Status find(Key key, std::optional<Entry>& entry) override { return tree_.find(key, entry); }
    Status firstAfter(Key key, std::optional<Entry>& entry) override {
        return tree_.firstAfter(key, entry);
    }
    Status lastBefore(Key key, std::optional<Entry>& entry) override {
        return tree_.lastBefore(key, entry);
    }
    Status firstAtOrAfter(Key key, std::optional<Entry>& entry) override {
        return tree_.firstAtOrAfter(key, entry);
    }
    Status firstWithPrefix(Key prefix, std::optional<Entry>& entry) override {
        return tree_.firstWithPrefix(prefix, entry);
    }
    Status lastWithPrefix(Key prefix, std::optional<Entry>& entry) override {
        return tree_.lastWithPrefix(prefix, entry);
    }

private:
    EntryTree& tree_;
};

} // namespace shv::storage
