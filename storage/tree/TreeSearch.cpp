// Searches over the entry tree: exact, first after, last before, and the table-range forms
// built on them. Every search starts at the root and compares key parts only.
#include "storage/tree/EntryOrder.h"
#include "storage/tree/EntryTree.h"
#include "storage/tree/TreeStatus.h"

#include <algorithm>
#include <set>
#include <vector>

namespace shv::storage {

namespace {

// The copying forms of the searches: runs the in-place search, then copies the entry found
// out of its page. The search must run before `found` is read, so it is called here rather than
// passed in as an argument beside it (argument evaluation order is unspecified).
template <typename Search> Status copied(Search search, std::optional<Entry>& entry) {
    const Entry* found = nullptr;
    const Status status = search(found);
    if (status && found != nullptr) {
        entry = *found;
    }
    return status;
}

} // namespace

Status EntryTree::findInPlace(Key key, const Entry*& entry) {
    entry = nullptr;
    if (Status s = store_.refresh(); !s) {
        return s;
    }
    if (!store_.hasTree() || key.empty()) {
        return Status::success();
    }
    Page* leaf = nullptr;
    if (Status s = descend(key, 0, leaf); !s) {
        return s;
    }
    const std::size_t below = countNotAbove(*leaf, key);
    if (below > 0 && compareKeys(leaf->entries[below - 1].key(), key) == 0) {
        entry = &leaf->entries[below - 1];
    }
    return Status::success();
}

Status EntryTree::find(Key key, std::optional<Entry>& entry) {
    entry.reset();
    return copied([&](const Entry*& found) { return findInPlace(key, found); }, entry);
}

Status EntryTree::firstAfterIn(Page& page, Key key, const Entry*& entry) {
    if (!page.isIndex()) {
        const std::size_t position = countNotAbove(page, key);
        if (position < page.entries.size()) {
            entry = &page.entries[position];
        }
        return Status::success();
    }
    const std::size_t notAbove = countNotAbove(page, key);
    const std::size_t position = notAbove == 0 ? 0 : notAbove - 1;
    Page* next = nullptr;
    if (Status s = child(page, position, next); !s) {
        return s;
    }
    if (Status s = firstAfterIn(*next, key, entry); !s || entry != nullptr) {
        return s;
    }
    // Nothing above the key in that child: the answer is the smallest entry of the next
    // child, whose entries are all above the key.
    if (position + 1 >= page.entries.size()) {
        return Status::success();
    }
    if (Status s = child(page, position + 1, next); !s) {
        return s;
    }
    return firstIn(*next, entry);
}

Status EntryTree::firstIn(Page& page, const Entry*& entry) {
    Page* current = &page;
    while (current->isIndex()) {
        Page* next = nullptr;
        if (Status s = child(*current, 0, next); !s) {
            return s;
        }
        current = next;
    }
    if (current->entries.empty()) {
        return Status::corrupt(treestatus::kEntryLinksInconsistent);
    }
    entry = &current->entries.front();
    return Status::success();
}

Status EntryTree::firstAfterInPlace(Key key, const Entry*& entry) {
    entry = nullptr;
    if (Status s = store_.refresh(); !s) {
        return s;
    }
    if (!store_.hasTree()) {
        return Status::success();
    }
    Page* page = nullptr;
    if (Status s = root(page); !s) {
        return s;
    }
    return firstAfterIn(*page, key, entry);
}

Status EntryTree::firstAfter(Key key, std::optional<Entry>& entry) {
    entry.reset();
    return copied([&](const Entry*& found) { return firstAfterInPlace(key, found); }, entry);
}

Status EntryTree::lastBeforeIn(Page& page, Key key, std::optional<Entry>& entry) {
    const std::size_t below = countBelow(page, key);
    if (!page.isIndex()) {
        if (below > 0 && page.entries[below - 1].keyLength > 0) {
            entry = page.entries[below - 1];
        }
        return Status::success();
    }
    // The child of the largest separator strictly below the key holds that separator's own
    // entry, so the answer lies there.
    if (below == 0) {
        return Status::success();
    }
    Page* next = nullptr;
    if (Status s = child(page, below - 1, next); !s) {
        return s;
    }
    return lastBeforeIn(*next, key, entry);
}

Status EntryTree::lastBefore(Key key, std::optional<Entry>& entry) {
    entry.reset();
    if (Status s = store_.refresh(); !s) {
        return s;
    }
    if (!store_.hasTree() || key.empty()) {
        return Status::success();
    }
    Page* page = nullptr;
    if (Status s = root(page); !s) {
        return s;
    }
    return lastBeforeIn(*page, key, entry);
}

Status EntryTree::firstAtOrAfter(Key key, std::optional<Entry>& entry) {
    if (Status s = find(key, entry); !s || entry) {
        return s;
    }
    return firstAfter(key, entry);
}

Status EntryTree::firstWithPrefix(Key prefix, std::optional<Entry>& entry) {
    if (Status s = firstAtOrAfter(prefix, entry); !s) {
        return s;
    }
    if (entry && !hasPrefix(entry->key(), prefix)) {
        entry.reset();
    }
    return Status::success();
}

Status EntryTree::lastIn(Page& page, std::optional<Entry>& entry) {
    if (!page.isIndex()) {
        if (!page.entries.empty() && page.entries.back().keyLength > 0) {
            entry = page.entries.back();
        }
        return Status::success();
    }
    Page* next = nullptr;
    if (Status s = child(page, page.entries.size() - 1, next); !s) {
        return s;
    }
    return lastIn(*next, entry);
}

Status EntryTree::lastWithPrefix(Key prefix, std::optional<Entry>& entry) {
    entry.reset();
    // Every key starting with the prefix lies below the prefix's successor: the prefix with
    // its trailing 0xFF bytes dropped and its last byte raised by one.
    std::vector<std::uint8_t> successor(prefix.begin(), prefix.end());
    while (!successor.empty() && successor.back() == 0xFF) {
        successor.pop_back();
    }
    Status s;
    if (successor.empty()) {
        if (s = store_.refresh(); !s || !store_.hasTree()) {
            return s;
        }
        Page* page = nullptr;
        if (s = root(page); !s) {
            return s;
        }
        s = lastIn(*page, entry);
    } else {
        ++successor.back();
        s = lastBefore(successor, entry);
    }
    if (s && entry && !hasPrefix(entry->key(), prefix)) {
        entry.reset();
    }
    return s;
}

Status EntryTree::forEachIn(Page& page, const std::function<bool(const Entry&)>& visit, bool& more,
                            std::set<std::int32_t>& seen) {
    // A page reached twice means the links form no tree; walking on could take forever.
    if (!seen.insert(page.number).second) {
        return Status::corrupt(treestatus::kEntryLinksInconsistent);
    }
    if (!page.isIndex()) {
        for (const Entry& e : page.entries) {
            if (!(more = visit(e))) {
                break;
            }
        }
        return Status::success();
    }
    for (std::size_t position = 0; more && position < page.entries.size(); ++position) {
        Page* next = nullptr;
        if (Status s = child(page, position, next); !s) {
            return s;
        }
        if (Status s = forEachIn(*next, visit, more, seen); !s) {
            return s;
        }
    }
    return Status::success();
}

Status EntryTree::forEach(const std::function<bool(const Entry&)>& visit) {
    if (Status s = store_.refresh(); !s || !store_.hasTree()) {
        return s;
    }
    Page* page = nullptr;
    if (Status s = root(page); !s) {
        return s;
    }
    bool more = true;
    std::set<std::int32_t> seen;
    return forEachIn(*page, visit, more, seen);
}

} // namespace shv::storage
