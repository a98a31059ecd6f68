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

// Whether a search answer lies strictly beyond the key the search started from, in the
// direction of the search. A sound tree always answers so; a damaged page (a separator above
// the entries of its child, entries out of order) can hand back an entry at or behind the key,
// and a walk that took it would repeat itself for ever. Such an answer is damage.
bool strictlyBeyond(Key found, Key from, bool forward) {
    const int order = compareKeys(found, from);
    return forward ? order > 0 : order < 0;
}

Status notBeyond() {
    return Status::corrupt(status::kEntryLinksInconsistent);
}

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

Status EntryTree::rootView(PageView& page) {
    return store_.readPage(store_.rootNumber(), page);
}

Status EntryTree::childView(const PageView& index, std::size_t position, PageView& page) {
    if (index.empty() || !index.childrenMatch() || position >= index.size()) {
        return Status::corrupt(status::kEntryLinksInconsistent);
    }
    if (Status s = store_.readPage(index.child(position), page); !s) {
        return s;
    }
    // Levels fall by exactly one per step; this also ends every descent in a damaged file.
    if (page.level() + 1 != index.level()) {
        return Status::corrupt(status::kEntryLinksInconsistent);
    }
    return Status::success();
}

Status EntryTree::leafFor(Key key, PageView& leaf) {
    if (Status s = rootView(leaf); !s) {
        return s;
    }
    while (leaf.isIndex()) {
        // The largest separator <= key; the leftmost separator of a sound tree is never above
        // it, since it equals the smallest key of its range.
        const std::size_t notAbove = countNotAbove(leaf, key);
        PageView next;
        if (Status s = childView(leaf, notAbove == 0 ? 0 : notAbove - 1, next); !s) {
            return s;
        }
        leaf = next;
    }
    return Status::success();
}

// The exact search: at the leaf the largest entry not above the key, found only if it equals it.
Status EntryTree::findSpot(Key key, Spot& spot) {
    spot = Spot{};
    if (Status s = store_.refresh(); !s) {
        return s;
    }
    if (!store_.hasTree() || key.empty()) {
        return Status::success();
    }
    return findSpotFromRoot(key, spot);
}

Status EntryTree::findSpotFromRoot(Key key, Spot& spot) {
    if (Status s = leafFor(key, spot.leaf); !s) {
        return s;
    }
    const std::size_t below = countNotAbove(spot.leaf, key);
    if (below > 0 && compareKeys(spot.leaf.key(below - 1), key) == 0) {
        spot.position = below - 1;
        spot.any = true;
    }
    return Status::success();
}

namespace {

// Whether a remembered span answer is still where it was: the page now held under its leaf's
// number is a leaf with `key` at the remembered position. Keys are unique in the tree, so that
// entry is then the one a search from the root would reach. A page that cannot be read says no
// (the descent that follows reports whatever is wrong).
template <typename Remembered>
bool stillThere(PageStore& store, const Remembered& last, Key key, PageView& leaf) {
    return last.known && compareKeys(key, last.key) == 0 && store.readPage(last.leaf, leaf) &&
           !leaf.isIndex() && last.position < leaf.size() &&
           compareKeys(leaf.key(last.position), key) == 0;
}

} // namespace

bool EntryTree::spanSpotAgain(Key key, Spot& spot) {
    for (const LastSpan* last : {&lastSpan_, &spanBefore_}) {
        PageView leaf;
        if (stillThere(store_, *last, key, leaf)) {
            spot = Spot{leaf, last->position, true, last->parent, last->childPosition};
            return true;
        }
    }
    return false;
}

// A leaf covers one range of keys, so the entry after `key` in its leaf is the first entry of
// the whole tree after it; when `key` is the leaf's last entry, the answer lies elsewhere.
bool EntryTree::spanNextAgain(Key key, Spot& spot) {
    for (const LastSpan* last : {&lastSpan_, &spanBefore_}) {
        PageView leaf;
        if (stillThere(store_, *last, key, leaf)) {
            if (last->position + 1 >= leaf.size()) {
                return nextLeafAgain(*last, key, spot);
            }
            spot = Spot{leaf, last->position + 1, true, last->parent, last->childPosition};
            return true;
        }
    }
    return false;
}

// A walk in entry order leaves each leaf at its last entry; the next leaf is then mostly the
// next child of the same parent, which a descent from the root would reach through every level
// above. The parent must be held (a held page is a page of the tree as it stands) and still
// lead to the leaf, with the key in that leaf's range: between its separator and the next
// one. The key is the leaf's last entry, so the next entry of the tree is the first entry of
// the next child.
bool EntryTree::nextLeafAgain(const LastSpan& last, Key key, Spot& spot) {
    PageView parent;
    if (!last.parent || !store_.heldPage(*last.parent, parent) || parent.level() != 1 ||
        !parent.childrenMatch() || last.childPosition + 1 >= parent.size() ||
        parent.child(last.childPosition) != last.leaf ||
        countNotAbove(parent, key) != last.childPosition + 1) {
        return false;
    }
    PageView next;
    if (!childView(parent, last.childPosition + 1, next) || next.empty()) {
        return false; // the descent from the root reports what is wrong
    }
    spot = Spot{next, 0, true, last.parent, last.childPosition + 1};
    return true;
}

void EntryTree::rememberSpan(const Spot& spot) {
    if (!spot.any) {
        return;
    }
    const Key key = spot.leaf.key(spot.position);
    const std::int32_t leaf = spot.leaf.number();
    if (lastSpan_.known && lastSpan_.leaf == leaf && lastSpan_.position == spot.position &&
        compareKeys(key, lastSpan_.key) == 0) {
        return; // the same answer again
    }
    std::swap(spanBefore_, lastSpan_); // (the older key's buffer is reused)
    lastSpan_.known = true;
    lastSpan_.leaf = leaf;
    lastSpan_.position = spot.position;
    lastSpan_.key.assign(key.begin(), key.end());
    lastSpan_.parent = spot.parent;
    lastSpan_.childPosition = spot.childPosition;
}

Status EntryTree::findInPlace(Key key, const Entry*& entry) {
    entry = nullptr;
    Spot spot;
    const Status s = findSpot(key, spot);
    if (s && spot.any) {
        entry = &spot.leaf.entry(spot.position, found_);
    }
    return s;
}

// The end of a span search: its answer is remembered for the next search and handed out; a
// failed search leaves nothing remembered.
Status EntryTree::handOutSpan(Status searched, const Spot& spot, std::optional<EntrySpan>& entry) {
    if (!searched) {
        lastSpan_.known = false;
        spanBefore_.known = false;
        return searched;
    }
    rememberSpan(spot);
    if (spot.any) {
        entry = spot.leaf.span(spot.position);
    }
    return Status::success();
}

Status EntryTree::findSpan(Key key, std::optional<EntrySpan>& entry) {
    entry.reset();
    if (Status s = store_.refresh(); !s) {
        return s;
    }
    if (!store_.hasTree() || key.empty()) {
        return Status::success();
    }
    Spot spot;
    const Status searched =
        spanSpotAgain(key, spot) ? Status::success() : findSpotFromRoot(key, spot);
    return handOutSpan(searched, spot, entry);
}

Status EntryTree::find(Key key, std::optional<Entry>& entry) {
    entry.reset();
    return copied([&](const Entry*& found) { return findInPlace(key, found); }, entry);
}

Status EntryTree::firstAfterSpotIn(const PageView& page, Key key, Spot& spot) {
    const std::size_t notAbove = countNotAbove(page, key);
    if (!page.isIndex()) {
        if (notAbove < page.size()) {
            spot = Spot{page, notAbove, true, std::nullopt, 0};
        }
        return Status::success();
    }
    const std::size_t position = notAbove == 0 ? 0 : notAbove - 1;
    PageView next;
    if (Status s = childView(page, position, next); !s) {
        return s;
    }
    // The leaf's parent is noted for the next search (see nextLeafAgain).
    const auto noteParent = [&](std::size_t childPosition) {
        if (spot.any && page.level() == 1) {
            spot.parent = page.number();
            spot.childPosition = childPosition;
        }
    };
    if (Status s = firstAfterSpotIn(next, key, spot); !s || spot.any) {
        noteParent(position);
        return s;
    }
    // Nothing above the key in that child: the answer is the smallest entry of the next
    // child, whose entries are all above the key.
    if (position + 1 >= page.size()) {
        return Status::success();
    }
    if (Status s = childView(page, position + 1, next); !s) {
        return s;
    }
    const Status s = firstSpotIn(next, spot);
    noteParent(position + 1);
    return s;
}

Status EntryTree::firstSpotIn(PageView page, Spot& spot) {
    while (page.isIndex()) {
        PageView next;
        if (Status s = childView(page, 0, next); !s) {
            return s;
        }
        page = next;
    }
    if (page.empty()) {
        return Status::corrupt(status::kEntryLinksInconsistent);
    }
    spot = Spot{page, 0, true, std::nullopt, 0};
    return Status::success();
}

Status EntryTree::firstAfterSpot(Key key, Spot& spot) {
    spot = Spot{};
    if (Status s = store_.refresh(); !s) {
        return s;
    }
    if (!store_.hasTree()) {
        return Status::success();
    }
    PageView page;
    if (Status s = rootView(page); !s) {
        return s;
    }
    if (Status s = firstAfterSpotIn(page, key, spot); !s) {
        return s;
    }
    if (spot.any && !strictlyBeyond(spot.leaf.key(spot.position), key, true)) {
        spot = Spot{};
        return notBeyond();
    }
    return Status::success();
}

Status EntryTree::firstAfterInPlace(Key key, const Entry*& entry) {
    entry = nullptr;
    Spot spot;
    const Status s = firstAfterSpot(key, spot);
    if (s && spot.any) {
        entry = &spot.leaf.entry(spot.position, found_);
    }
    return s;
}

Status EntryTree::firstAfterSpan(Key key, std::optional<EntrySpan>& entry) {
    entry.reset();
    if (Status s = store_.refresh(); !s) {
        return s;
    }
    if (!store_.hasTree()) {
        return Status::success();
    }
    Spot spot;
    Status searched;
    if (!spanNextAgain(key, spot)) {
        PageView page;
        searched = rootView(page);
        if (searched) {
            searched = firstAfterSpotIn(page, key, spot);
        }
    }
    if (searched && spot.any && !strictlyBeyond(spot.leaf.key(spot.position), key, true)) {
        searched = notBeyond();
    }
    return handOutSpan(searched, spot, entry);
}

Status EntryTree::firstAfter(Key key, std::optional<Entry>& entry) {
    entry.reset();
    return copied([&](const Entry*& found) { return firstAfterInPlace(key, found); }, entry);
}

Status EntryTree::lastBeforeIn(const PageView& page, Key key, std::optional<Entry>& entry) {
    const std::size_t below = countBelow(page, key);
    if (!page.isIndex()) {
        if (below > 0 && page.keyLength(below - 1) > 0) {
            entry = page.copy(below - 1);
        }
        return Status::success();
    }
    // The child of the largest separator strictly below the key holds that separator's own
    // entry, so the answer lies there.
    if (below == 0) {
        return Status::success();
    }
    PageView next;
    if (Status s = childView(page, below - 1, next); !s) {
        return s;
    }
    return lastBeforeIn(next, key, entry);
}

Status EntryTree::lastBefore(Key key, std::optional<Entry>& entry) {
    entry.reset();
    if (Status s = store_.refresh(); !s) {
        return s;
    }
    if (!store_.hasTree() || key.empty()) {
        return Status::success();
    }
    PageView page;
    if (Status s = rootView(page); !s) {
        return s;
    }
    if (Status s = lastBeforeIn(page, key, entry); !s) {
        return s;
    }
    if (entry && !strictlyBeyond(entry->key(), key, false)) {
        entry.reset();
        return notBeyond();
    }
    return Status::success();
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

Status EntryTree::lastIn(PageView page, std::optional<Entry>& entry) {
    while (page.isIndex()) {
        PageView next;
        if (Status s = childView(page, page.size() - 1, next); !s) {
            return s;
        }
        page = next;
    }
    if (!page.empty() && page.keyLength(page.size() - 1) > 0) {
        entry = page.copy(page.size() - 1);
    }
    return Status::success();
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
        PageView page;
        if (s = rootView(page); !s) {
            return s;
        }
        s = lastIn(page, entry);
    } else {
        ++successor.back();
        s = lastBefore(successor, entry);
    }
    if (s && entry && !hasPrefix(entry->key(), prefix)) {
        entry.reset();
    }
    return s;
}

Status EntryTree::forEachIn(const PageView& page, const std::function<bool(const Entry&)>& visit,
                            bool& more, std::set<std::int32_t>& seen, Entry& scratch,
                            const Key* from) {
    // A page reached twice means the links form no tree; walking on could take forever.
    if (!seen.insert(page.number()).second) {
        return Status::corrupt(status::kEntryLinksInconsistent);
    }
    if (!page.isIndex()) {
        for (std::size_t i = from != nullptr ? countBelow(page, *from) : 0; i < page.size(); ++i) {
            if (!(more = visit(page.entry(i, scratch)))) {
                break;
            }
        }
        return Status::success();
    }
    // From a key: the child of the largest separator not above it, then all that follow.
    std::size_t position = 0;
    if (from != nullptr) {
        const std::size_t notAbove = countNotAbove(page, *from);
        position = notAbove == 0 ? 0 : notAbove - 1;
    }
    if (page.empty() || !page.childrenMatch()) {
        return Status::corrupt(status::kEntryLinksInconsistent);
    }
    // The child numbers are copied, so that the walk needs no page but the one it is in: the
    // cache may let go of the others between pages, and a walk over a whole file holds a
    // bounded number of pages.
    std::vector<std::int32_t> children;
    children.reserve(page.size() - position);
    for (std::size_t i = position; i < page.size(); ++i) {
        children.push_back(page.child(i));
    }
    const int level = page.level();
    for (const std::int32_t child : children) {
        if (!more) {
            break;
        }
        PageView next;
        if (Status s = store_.refresh(); !s) {
            return s;
        }
        if (Status s = store_.readPage(child, next); !s) {
            return s;
        }
        // Levels fall by exactly one per step; this also ends every descent in a damaged file.
        if (next.level() + 1 != level) {
            return Status::corrupt(status::kEntryLinksInconsistent);
        }
        if (Status s = forEachIn(next, visit, more, seen, scratch, from); !s) {
            return s;
        }
        from = nullptr; // every later child lies wholly above the key
    }
    return Status::success();
}

Status EntryTree::walkEntries(const Key* from, const std::function<bool(const Entry&)>& visit) {
    if (Status s = store_.refresh(); !s || !store_.hasTree()) {
        return s;
    }
    PageView page;
    if (Status s = rootView(page); !s) {
        return s;
    }
    bool more = true;
    std::set<std::int32_t> seen;
    Entry scratch; // the entry visited, when its page is held flat
    // Each entry visited must lie strictly above the one before: entries out of order are
    // damage, reported rather than handed out twice.
    std::vector<std::uint8_t> last;
    bool any = false;
    bool outOfOrder = false;
    const std::function<bool(const Entry&)> inOrder = [&](const Entry& entry) {
        if (any && !strictlyBeyond(entry.key(), last, true)) {
            outOfOrder = true;
            return false;
        }
        last.assign(entry.key().begin(), entry.key().end());
        any = true;
        return visit(entry);
    };
    if (Status s = forEachIn(page, inOrder, more, seen, scratch, from); !s) {
        return s;
    }
    return outOfOrder ? notBeyond() : Status::success();
}

Status EntryTree::forEachFrom(Key key, const std::function<bool(const Entry&)>& visit) {
    return walkEntries(&key, visit);
}

Status EntryTree::forEach(const std::function<bool(const Entry&)>& visit) {
    return walkEntries(nullptr, visit);
}

} // namespace shv::storage
