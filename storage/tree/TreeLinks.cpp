// Walking down the tree and keeping the links between pages: the root, a child of an index
// page, the parent of a page, and the reference update that every page move needs.
#include "storage/tree/EntryOrder.h"
#include "storage/tree/EntryTree.h"
#include "storage/tree/TreeStatus.h"

#include <algorithm>

namespace shv::storage {

namespace {

// Position of the largest separator <= key; 0 when every separator is larger (the leftmost
// separator of a sound tree never is, since it equals the smallest key of its range).
std::size_t largestNotAbove(const Page& page, Key key) {
    const std::size_t notAbove = countNotAbove(page, key);
    return notAbove == 0 ? 0 : notAbove - 1;
}

} // namespace

Status EntryTree::root(Page*& page) {
    page = nullptr;
    return store_.loadPage(store_.rootNumber(), page);
}

Status EntryTree::child(const Page& index, std::size_t position, Page*& page) {
    page = nullptr;
    if (index.entries.empty() || index.children.size() != index.entries.size() ||
        position >= index.children.size()) {
        return Status::corrupt(status::kEntryLinksInconsistent);
    }
    if (Status s = store_.loadPage(index.children[position], page); !s) {
        return s;
    }
    // Levels fall by exactly one per step; this also ends every descent in a damaged file.
    if (page->level + 1 != index.level) {
        page = nullptr;
        return Status::corrupt(status::kEntryLinksInconsistent);
    }
    return Status::success();
}

Status EntryTree::descend(Key key, std::uint8_t level, Page*& page) {
    if (Status s = root(page); !s) {
        return s;
    }
    if (page->level < level) {
        return Status::corrupt(status::kEntryLinksInconsistent);
    }
    while (page->level > level) {
        Page* next = nullptr;
        if (Status s = child(*page, largestNotAbove(*page, key), next); !s) {
            return s;
        }
        page = next;
    }
    return Status::success();
}

Status EntryTree::findParent(std::uint8_t level, Key key, std::int32_t childNumber, Page*& parent,
                             std::size_t& position) {
    if (Status s = descend(key, level, parent); !s) {
        return s;
    }
    if (parent->entries.empty()) {
        return Status::corrupt(status::kMoveSeparatorMissing);
    }
    position = largestNotAbove(*parent, key);
    if (position >= parent->children.size() || parent->children[position] != childNumber) {
        return Status::corrupt(status::kMoveSeparatorMissing);
    }
    return Status::success();
}

Status EntryTree::updateReference(const Page& moved, std::int32_t from, std::int32_t to) {
    if (store_.rootNumber() == from) {
        store_.setRootNumber(to);
        return Status::success();
    }
    if (moved.entries.empty()) {
        return Status::corrupt(status::kMovePageEmpty);
    }
    return updateReference(moved.level, moved.entries.front().key(), from, to);
}

Status EntryTree::updateReference(std::uint8_t level, Key smallestKey, std::int32_t from,
                                  std::int32_t to) {
    if (store_.rootNumber() == from) {
        store_.setRootNumber(to);
        return Status::success();
    }
    if (level == 0xFF) {
        return Status::corrupt(status::kMoveSeparatorMissing);
    }
    const auto parentLevel = static_cast<std::uint8_t>(level + 1);
    bool updated = false;
    if (Status s = updateInParent(parentLevel, smallestKey, from, to, updated); !s || updated) {
        return s;
    }
    Page* parent = nullptr;
    std::size_t position = 0;
    if (Status s = findParent(parentLevel, smallestKey, from, parent, position); !s) {
        return s.status == status::kEntryLinksInconsistent
                   ? Status::corrupt(status::kMoveSeparatorMissing)
                   : s;
    }
    parent->children[position] = to;
    store_.markChanged(*parent);
    return Status::success();
}

Status EntryTree::updateInParent(std::uint8_t parentLevel, Key key, std::int32_t from,
                                 std::int32_t to, bool& updated) {
    updated = false;
    // The way down is read as a search reads it (clean pages held flat), and the parent is
    // left to the store; a failure on the way is left to the ordinary path, which reports it
    // as it always has.
    PageView page;
    if (Status s = rootView(page); !s || page.level() < parentLevel) {
        return Status::success();
    }
    std::int32_t parent = page.number(); // the root, when it is the parent
    while (page.level() > parentLevel) {
        const std::size_t notAbove = countNotAbove(page, key);
        const std::size_t position = notAbove == 0 ? 0 : notAbove - 1;
        if (page.level() == parentLevel + 1) {
            if (page.empty() || !page.childrenMatch()) {
                return Status::success();
            }
            parent = page.child(position);
            break;
        }
        PageView next;
        if (Status s = childView(page, position, next); !s) {
            return Status::success();
        }
        page = next;
    }
    return store_.updateChild(parent, parentLevel, key, from, to, updated);
}

Status PageStore::updateChild(std::int32_t number, std::uint8_t level, Key key, std::int32_t from,
                              std::int32_t to, bool& updated) {
    updated = false;
    Page* page = nullptr;
    if (Status s = loadPage(number, page); !s) {
        return s;
    }
    const std::size_t notAbove = countNotAbove(*page, key);
    if (page->level != level || notAbove == 0 || page->children.size() != page->entries.size() ||
        page->children[notAbove - 1] != from) {
        return Status::success();
    }
    page->children[notAbove - 1] = to;
    markChanged(*page);
    updated = true;
    return Status::success();
}

} // namespace shv::storage
