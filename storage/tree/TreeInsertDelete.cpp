// Insert, delete and replace of entries, with page splits, root growth and the removal of
// pages that lost their last entry. Separators always equal the key part of their child's
// smallest entry.
#include "storage/container/Format.h"
#include "storage/tree/EntryOrder.h"
#include "storage/tree/EntryTree.h"
#include "storage/tree/TreeStatus.h"

#include <algorithm>
#include <iterator>

namespace shv::storage {

std::uint32_t entryCost(const Entry& entry, bool onIndexPage) {
    return static_cast<std::uint32_t>(entry.length()) + 5 + (onIndexPage ? 4 : 0);
}

namespace {

bool splitNeeded(std::uint32_t estimate, std::size_t entries) {
    return estimate > format::kSplitHardLimit ||
           (estimate > format::kSplitSoftLimit && entries > format::kSplitSoftEntries);
}

} // namespace

bool needsSplit(const Page& page) {
    return splitNeeded(page.computeSizeEstimate(), page.entries.size());
}

namespace {

// Puts the entry at `position` of `page` (with its child on an index page), unless the entry
// there has the same key part (which a caller that knows it to be larger need not look at).
Status placeEntry(Page& page, std::size_t position, Entry&& entry, std::int32_t childNumber,
                  bool knownDistinct = false) {
    if (!knownDistinct && position < page.entries.size() &&
        compareKeys(page.entries[position].key(), entry.key()) == 0) {
        return Status::corrupt(status::kDuplicateKey);
    }
    if (page.isIndex() && page.children.size() != page.entries.size()) {
        return Status::corrupt(status::kEntryLinksInconsistent);
    }
    page.entries.insert(page.entries.begin() + static_cast<std::ptrdiff_t>(position),
                        std::move(entry));
    if (page.isIndex()) {
        page.children.insert(page.children.begin() + static_cast<std::ptrdiff_t>(position),
                             childNumber);
    }
    return Status::success();
}

void recomputeEstimate(Page& page) {
    // Kept equal to 13 + sum(entry length + 5) (+ 4 per entry on index pages) at all times.
    page.sizeEstimate = static_cast<std::uint16_t>(page.computeSizeEstimate());
}

// Refused before anything changes: too long (824), or so long that a page holding it alone
// would still have to split (1364).
Status checkLength(const Entry& entry) {
    if (entry.length() > format::kMaxEntryLength || entry.keyLength > entry.length()) {
        return Status::corrupt(status::kEntryTooLong);
    }
    if (format::kPageHeaderSize + entryCost(entry, false) > format::kSplitHardLimit) {
        return Status::corrupt(status::kSplitSingleEntry);
    }
    return Status::success();
}

// What an insert and a replace check before touching the tree: the store is writing, the entry
// fits on a page, and the pages seen are the file's current ones.
Status readyToWrite(PageStore& store, const Entry& entry) {
    if (!store.inWriteMode()) {
        return Status::corrupt(status::kInsertNotWriteMode);
    }
    if (Status s = checkLength(entry); !s) {
        return s;
    }
    return store.refresh();
}

// What an insert checks and does before finding its page: readyToWrite(), and the tree made
// when the file has none yet (`created` says so).
Status readyToInsert(PageStore& store, const Entry& entry, bool& created) {
    created = false;
    if (Status s = readyToWrite(store, entry); !s) {
        return s;
    }
    if (store.hasTree()) {
        return Status::success();
    }
    created = true;
    return store.createTree();
}

} // namespace

Status EntryTree::insert(const Entry& entry) {
    return insert(Entry(entry));
}

Status EntryTree::insert(Entry&& entry) {
    bool created = false;
    if (Status s = readyToInsert(store_, entry, created); !s) {
        return s;
    }
    return insertAt(std::move(entry), 0, -1);
}

Status EntryTree::insertAt(Entry&& entry, std::uint8_t level, std::int32_t childNumber) {
    Page* page = nullptr;
    if (Status s = descend(entry.key(), level, page); !s) {
        return s;
    }
    const std::size_t position = countBelow(*page, entry.key());
    return insertInto(*page, position, std::move(entry), childNumber);
}

Status EntryTree::insertInto(Page& page, std::size_t position, Entry&& entry,
                             std::int32_t childNumber) {
    if (Status s = placeEntry(page, position, std::move(entry), childNumber); !s) {
        return s;
    }
    recomputeEstimate(page);
    store_.markChanged(page);
    return splitIfNeeded(page);
}

Status EntryTree::insertIntoLeaf(Page& leaf, std::size_t position, Entry&& entry,
                                 std::uint32_t estimate, bool knownDistinct) {
    if (Status s = placeEntry(leaf, position, std::move(entry), -1, knownDistinct); !s) {
        return s;
    }
    leaf.sizeEstimate = static_cast<std::uint16_t>(estimate);
    store_.markChanged(leaf);
    return splitNeeded(estimate, leaf.entries.size()) ? splitIfNeeded(leaf) : Status::success();
}

// The descent of insertAt to level 0, keeping at each level the separator taken and the one
// after it: a key part at or above every separator taken and below every one after leads to
// the same leaf as long as the index pages stay as they are.
Status EntryTree::descendToLeaf(Key key, InsertHint& hint, Page*& leaf) {
    hint.reset();
    hint.bounded = false;
    hint.low.clear();
    Page* page = nullptr;
    if (Status s = root(page); !s) {
        return s;
    }
    while (page->level > 0) {
        const std::size_t notAbove = countNotAbove(*page, key);
        const std::size_t position = notAbove == 0 ? 0 : notAbove - 1;
        Page* next = nullptr;
        if (Status s = child(*page, position, next); !s) {
            return s;
        }
        const Key low = page->entries[position].key();
        if (compareKeys(low, hint.low) > 0) {
            hint.low.assign(low.begin(), low.end());
        }
        if (position + 1 < page->entries.size()) {
            const Key high = page->entries[position + 1].key();
            if (!hint.bounded || compareKeys(high, hint.high) < 0) {
                hint.high.assign(high.begin(), high.end());
                hint.bounded = true;
            }
        }
        page = next;
    }
    hint.known = true;
    hint.leaf = page->number;
    hint.rootNumber = store_.rootNumber();
    leaf = page;
    return Status::success();
}

Status EntryTree::insertNear(Entry&& entry, InsertHint& hint) {
    bool created = false;
    if (Status s = readyToInsert(store_, entry, created); !s) {
        return s;
    }
    if (created) {
        hint.reset();
    }
    const Key key = entry.key();
    Page* leaf = nullptr;
    bool near = false;
    // Entries of a run in descending order go in just below the one before, and those of the
    // second pass of a filling order between two of the first. A key strictly between the
    // entries around the hinted position lies in the leaf's range and is no duplicate, which
    // saves the range's and the duplicate's comparisons. (The hinted leaf is a changed page
    // the last insert went into, so it is at hand.)
    bool between = false;
    if (hint.known && hint.rootNumber == store_.rootNumber()) {
        if (Status s = store_.loadPage(hint.leaf, leaf); !s) {
            return s;
        }
        if (leaf->level == 0) {
            const std::size_t at = hint.position;
            between = at > 0 && at < leaf->entries.size() &&
                      compareKeys(leaf->entries[at - 1].key(), key) < 0 &&
                      compareKeys(leaf->entries[at].key(), key) > 0;
            near = between || (compareKeys(key, hint.low) >= 0 &&
                               (!hint.bounded || compareKeys(key, hint.high) < 0));
        }
    }
    if (!near) {
        if (Status s = descendToLeaf(key, hint, leaf); !s) {
            return s;
        }
    }
    const std::size_t size = leaf->entries.size();
    std::size_t position = hint.position;
    if (!between && (!near || position > size ||
                     (position < size && compareKeys(leaf->entries[position].key(), key) < 0) ||
                     (position > 0 && compareKeys(leaf->entries[position - 1].key(), key) >= 0))) {
        position = countBelow(*leaf, key);
    }
    hint.position = position;
    Page& page = *leaf;
    // A leaf reached through the hint got its estimate from the last insert, which computed
    // it; a leaf just descended to recomputes its own (the one read with it may be off).
    const std::uint32_t cost = entryCost(entry, false);
    // A leaf (not the root) that splits keeps its number and its first `keep` entries, and its
    // range then ends at the smallest key of the upper half: the bound a descent would find
    // beside its separator afterwards.
    const std::size_t keep = (size + 1) / 2;
    std::vector<std::uint8_t> upperFirst;
    const bool splits =
        near && page.number != store_.rootNumber() && splitNeeded(hint.estimate + cost, size + 1);
    if (splits) {
        const Key first = position == keep  ? key
                          : position < keep ? page.entries[keep - 1].key()
                                            : page.entries[keep].key();
        upperFirst.assign(first.begin(), first.end());
    }
    const Status inserted =
        near ? insertIntoLeaf(page, position, std::move(entry), hint.estimate + cost, between)
             : insertInto(page, position, std::move(entry), -1);
    if (!inserted) {
        hint.reset();
        return inserted;
    }
    if (page.level == 0 && page.entries.size() == size + 1) {
        hint.estimate = page.sizeEstimate;
    } else if (splits && page.level == 0 && page.entries.size() == keep) {
        // Split once: the hint goes on with the lower half.
        hint.high = std::move(upperFirst);
        hint.bounded = true;
        hint.position = std::min(position, keep);
        hint.estimate = page.sizeEstimate;
    } else {
        // Split more than once, or grown into the root: the next insert descends.
        hint.reset();
    }
    return Status::success();
}

Status EntryTree::splitIfNeeded(Page& page) {
    if (!needsSplit(page)) {
        return Status::success();
    }
    if (page.entries.size() <= 1) {
        return Status::corrupt(status::kSplitSingleEntry);
    }
    if (page.level == 0xFF) {
        return Status::corrupt(status::kEntryLinksInconsistent);
    }
    Page* lower = &page;
    if (page.number == store_.rootNumber()) {
        // The tree grows at the root: a new page takes over every entry and the root, which
        // keeps its number, holds only that page's separator one level higher.
        Page& grown = store_.createPage(page.level);
        grown.entries = std::move(page.entries);
        grown.children = std::move(page.children);
        recomputeEstimate(grown);
        page.entries.assign(1, separatorFor(grown.entries.front()));
        page.children.assign(1, grown.number);
        page.level = static_cast<std::uint8_t>(page.level + 1);
        recomputeEstimate(page);
        store_.markChanged(page);
        lower = &grown;
    }
    // Middle cut: the lower page keeps floor(n/2) entries, the upper page takes the rest.
    const std::size_t keep = lower->entries.size() / 2;
    Page& upper = store_.createPage(lower->level);
    const auto cut = static_cast<std::ptrdiff_t>(keep);
    upper.entries.assign(std::make_move_iterator(lower->entries.begin() + cut),
                         std::make_move_iterator(lower->entries.end()));
    lower->entries.erase(lower->entries.begin() + cut, lower->entries.end());
    if (lower->isIndex()) {
        upper.children.assign(lower->children.begin() + cut, lower->children.end());
        lower->children.erase(lower->children.begin() + cut, lower->children.end());
    }
    recomputeEstimate(*lower);
    recomputeEstimate(upper);
    store_.markChanged(*lower);
    const std::int32_t upperNumber = upper.number;
    if (Status s = insertAt(separatorFor(upper.entries.front()),
                            static_cast<std::uint8_t>(lower->level + 1), upperNumber);
        !s) {
        return s;
    }
    if (Status s = splitIfNeeded(*lower); !s) {
        return s;
    }
    return splitIfNeeded(upper);
}

Status EntryTree::remove(Key key) {
    if (!store_.inWriteMode()) {
        return Status::corrupt(status::kDeleteNotWriteMode);
    }
    if (Status s = store_.refresh(); !s) {
        return s;
    }
    // The empty entry is never deleted: to a search it is no entry at all.
    if (!store_.hasTree() || key.empty()) {
        return Status::corrupt(status::kMissingEntry);
    }
    Page* leaf = nullptr;
    if (Status s = descend(key, 0, leaf); !s) {
        return s;
    }
    const std::size_t position = countBelow(*leaf, key);
    if (position >= leaf->entries.size() || compareKeys(leaf->entries[position].key(), key) != 0) {
        return Status::corrupt(status::kMissingEntry);
    }
    Entry probe = separatorFor(leaf->entries[position]);
    leaf->entries.erase(leaf->entries.begin() + static_cast<std::ptrdiff_t>(position));
    recomputeEstimate(*leaf);
    store_.markChanged(*leaf);
    return repairUpwards(leaf, std::move(probe));
}

// Going back up from a changed page: an empty page leaves the tree with its separator; a page
// whose smallest entry grew gets a new separator (which may split its parent).
Status EntryTree::repairUpwards(Page* page, Entry probe) {
    while (page->number != store_.rootNumber()) {
        if (page->level == 0xFF) {
            return Status::corrupt(status::kEntryLinksInconsistent);
        }
        Page* parent = nullptr;
        std::size_t position = 0;
        if (Status s = findParent(static_cast<std::uint8_t>(page->level + 1), probe.key(),
                                  page->number, parent, position);
            !s) {
            return s;
        }
        const auto at = static_cast<std::ptrdiff_t>(position);
        if (page->entries.empty()) {
            // The page is freed while its separator still links it to the parent: freeing
            // moves the last page of its zone into the slot, and that page (the parent itself,
            // perhaps, about to be left empty) must still be found through its smallest entry.
            store_.markChanged(*parent);
            if (Status s = store_.freePage(*page); !s) {
                return s;
            }
            parent->entries.erase(parent->entries.begin() + at);
            parent->children.erase(parent->children.begin() + at);
            recomputeEstimate(*parent);
            page = parent;
            continue;
        }
        const Entry& smallest = page->entries.front();
        if (compareKeys(smallest.key(), parent->entries[position].key()) <= 0) {
            break;
        }
        parent->entries[position] = separatorFor(smallest);
        recomputeEstimate(*parent);
        store_.markChanged(*parent);
        probe = parent->entries[position];
        if (Status s = splitIfNeeded(*parent); !s) {
            return s;
        }
        // Only a change of the parent's own smallest entry concerns the level above. After a
        // split the first entries stay on this page; after root growth the root's separator
        // was taken from them already.
        if (position != 0) {
            break;
        }
        page = parent;
    }
    return Status::success();
}

Status EntryTree::replace(const Entry& entry) {
    if (Status s = readyToWrite(store_, entry); !s) {
        return s;
    }
    if (!store_.hasTree() || entry.keyLength == 0) {
        return Status::corrupt(status::kMissingEntry);
    }
    Page* leaf = nullptr;
    if (Status s = descend(entry.key(), 0, leaf); !s) {
        return s;
    }
    const std::size_t position = countBelow(*leaf, entry.key());
    if (position >= leaf->entries.size() ||
        compareKeys(leaf->entries[position].key(), entry.key()) != 0) {
        return Status::corrupt(status::kMissingEntry);
    }
    leaf->entries[position] = entry;
    recomputeEstimate(*leaf);
    store_.markChanged(*leaf);
    return splitIfNeeded(*leaf);
}

Status EntryTree::put(const Entry& entry) {
    std::optional<Entry> existing;
    if (Status s = find(entry.key(), existing); !s) {
        return s;
    }
    return existing ? replace(entry) : insert(entry);
}

} // namespace shv::storage
