#pragma once

#include "storage/Status.h"
#include "storage/container/Page.h"
#include "storage/container/PageView.h"
#include "storage/tree/PageStore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace shv::storage {

using Key = std::span<const std::uint8_t>;

// The ordered entry tree of one physical file: searches, insert, delete, split and the parent
// links that a page move updates. Beyond the store it holds only the entry that the last
// in-place search found, when that entry's page is held flat. Searches read pages through
// PageStore::readPage, so they never turn a clean page into one Entry per entry; insert,
// delete and the reference update work on Page.
class EntryTree {
public:
    explicit EntryTree(PageStore& store) : store_(store) {}

    // Searches. An entry that is found is copied into `entry`; nothing found leaves it empty.
    // The empty entry is never an answer.
    Status find(Key key, std::optional<Entry>& entry);
    Status firstAfter(Key key, std::optional<Entry>& entry);
    Status lastBefore(Key key, std::optional<Entry>& entry);
    // The same exact and first-after searches without a copy of their own: `entry` points at
    // the entry in its page, or at the tree's copy of it when the page is held flat (null when
    // nothing is found), and stays valid only until the next search or change of the tree.
    Status findInPlace(Key key, const Entry*& entry);
    Status firstAfterInPlace(Key key, const Entry*& entry);
    // The same two searches handing out the entry where it lies, with no copy at all (also when
    // its page is held flat): `entry` is empty when nothing is found, and its bytes stay valid
    // only until the next search or change of the tree.
    Status findSpan(Key key, std::optional<EntrySpan>& entry);
    Status firstAfterSpan(Key key, std::optional<EntrySpan>& entry);
    // The exact entry, or else the first one after it.
    Status firstAtOrAfter(Key key, std::optional<Entry>& entry);
    // Table-range searches: the smallest and the largest entry whose key part starts with
    // `prefix`.
    Status firstWithPrefix(Key prefix, std::optional<Entry>& entry);
    Status lastWithPrefix(Key prefix, std::optional<Entry>& entry);

    // Data entries (level 0). insert: 706 on an equal key part, 824 when too long, 1194 outside
    // write mode. remove: 780 when missing, 1203 outside write mode. replace keeps the key
    // part and changes the value part (780 when missing). put inserts or replaces.
    Status insert(const Entry& entry);
    Status insert(Entry&& entry); // the same, taking the entry's bytes
    Status remove(Key key);
    Status replace(const Entry& entry);
    Status put(const Entry& entry);

    // Where the last insert of a run put its entry: the leaf, the range of key parts that a
    // descent from the root leads to it, and the entry's position there. While the next entry
    // of the run falls in that range, insertNear puts it into the leaf without a descent (the
    // same page and the same result as insert). The hint holds only while nothing but
    // insertNear with it changes the tree: the caller resets it after any other change, a
    // commit, or a drop of the changes.
    struct InsertHint {
        bool known = false; // whether leaf and the rest below hold
        std::int32_t leaf = 0;
        std::int32_t rootNumber = 0;
        std::vector<std::uint8_t> low;  // the range holds key parts >= low
        std::vector<std::uint8_t> high; // and, when bounded, < high
        bool bounded = false;
        std::size_t position = 0;
        std::uint32_t estimate = 0; // the leaf's size estimate, as computeSizeEstimate gives it
        void reset() { known = false; }
    };
    // insert, taking the entry's bytes, through the hint (which it updates).
    Status insertNear(Entry&& entry, InsertHint& hint);

    // A page moved from one number to another: update the header's root number or the child
    // number in its parent, found through the page's smallest entry (1891, 1894).
    Status updateReference(const Page& moved, std::int32_t from, std::int32_t to);
    // The same for a page known only by its level and the key part of its smallest entry.
    Status updateReference(std::uint8_t level, Key smallestKey, std::int32_t from, std::int32_t to);

    // Visits every entry in order, the empty entry included; stops early when the visitor
    // returns false.
    Status forEach(const std::function<bool(const Entry&)>& visit);
    // The same from the first entry whose key part is at least `key` on: a walk through a run
    // of entries that costs one descent, not one per entry.
    Status forEachFrom(Key key, const std::function<bool(const Entry&)>& visit);

    // The page of `level` whose range holds `key` (largest separator <= key at every level),
    // with the position of the chosen separator in its parent (-1 for the root).
    Status descend(Key key, std::uint8_t level, Page*& page);

private:
    Status root(Page*& page);
    Status child(const Page& index, std::size_t position, Page*& page);
    Status insertAt(Entry&& entry, std::uint8_t level, std::int32_t childNumber);
    // The leaf whose range holds `key`, found from the root; the hint gets its range.
    Status descendToLeaf(Key key, InsertHint& hint, Page*& leaf);
    // The entry goes in at `position` of `page`, where countBelow puts it (error 706 when the
    // entry there has the same key part); then the page splits if it must.
    Status insertInto(Page& page, std::size_t position, Entry&& entry, std::int32_t childNumber);
    // The same into a leaf whose size estimate with the entry is known to be `estimate`, with
    // no look for an equal key part when the entry at `position` is known to be larger.
    Status insertIntoLeaf(Page& leaf, std::size_t position, Entry&& entry, std::uint32_t estimate,
                          bool knownDistinct);
    Status splitIfNeeded(Page& page);
    Status findParent(std::uint8_t level, Key key, std::int32_t childNumber, Page*& parent,
                      std::size_t& position);
    Status repairUpwards(Page* page, Entry probe);
    // The reference update of updateReference() along the search path, in the parent's image
    // where the store can (PageStore::updateChild). `updated` false (a damaged tree) leaves it to
    // the ordinary path, which reports what is wrong.
    Status updateInParent(std::uint8_t parentLevel, Key key, std::int32_t from, std::int32_t to,
                          bool& updated);
    // The read-only walk of the searches: the root and a child of an index page (checked as
    // child() checks), and the leaf whose range holds a key.
    Status rootView(PageView& page);
    Status childView(const PageView& index, std::size_t position, PageView& page);
    Status leafFor(Key key, PageView& leaf);
    Status lastBeforeIn(const PageView& page, Key key, std::optional<Entry>& entry);
    Status lastIn(PageView page, std::optional<Entry>& entry);
    // Where the answer of a search lies: a leaf and the entry's position in it (`any` false when
    // nothing was found). The searches find it; their forms then hand the entry out.
    struct Spot {
        PageView leaf;
        std::size_t position = 0;
        bool any = false;
        // The index page of level 1 the leaf was reached from and the leaf's place in it
        // (none when the search did not note it).
        std::optional<std::int32_t> parent;
        std::size_t childPosition = 0;
    };
    Status findSpot(Key key, Spot& spot);
    // The exact search below a fresh header, from the root.
    Status findSpotFromRoot(Key key, Spot& spot);
    // The entry that the last span search handed out, found again without a descent when `key`
    // is its key part and the page held under its leaf's number still has that key at the same
    // place; false (nothing used) otherwise.
    bool spanSpotAgain(Key key, Spot& spot);
    // The same for a first-after search from the key of one of the last two span answers: the
    // entry after it in its leaf, when there is one there, or else the first entry of the next
    // leaf of the same parent (see nextLeafAgain).
    bool spanNextAgain(Key key, Spot& spot);
    void rememberSpan(const Spot& spot);
    Status handOutSpan(Status searched, const Spot& spot, std::optional<EntrySpan>& entry);
    Status firstAfterSpot(Key key, Spot& spot);
    Status firstAfterSpotIn(const PageView& page, Key key, Spot& spot);
    Status firstSpotIn(PageView page, Spot& spot);
    Status walkEntries(const Key* from, const std::function<bool(const Entry&)>& visit);
    // Visits the entries of `page`, from the first at or above *from when `from` is given.
    Status forEachIn(const PageView& page, const std::function<bool(const Entry&)>& visit,
                     bool& more, std::set<std::int32_t>& seen, Entry& scratch, const Key* from);

    PageStore& store_;
    Entry found_; // the in-place result taken from a flat page
    // Where the last span search found its entry: a NEXT in record order finds the row after
    // its position and then reads that same row by its key, which needs no second descent.
    // Only a page number, a position and a key are kept; the page stays in the store.
    struct LastSpan {
        bool known = false;
        std::int32_t leaf = 0;
        std::size_t position = 0;
        std::vector<std::uint8_t> key;
        std::optional<std::int32_t> parent; // as in Spot
        std::size_t childPosition = 0;
    };
    // The first entry of the leaf after `last`'s, found through their parent when it is still
    // held and `key`, the last entry of `last`'s leaf, still lies in that leaf's range there.
    bool nextLeafAgain(const LastSpan& last, Key key, Spot& spot);
    LastSpan lastSpan_;
    // The span answer before the last one: a NEXT in key order finds the key entry after its
    // position and then the row of that entry, so its next step starts from the answer before.
    LastSpan spanBefore_;
};

// Size estimate bookkeeping: what one entry adds to its page.
std::uint32_t entryCost(const Entry& entry, bool onIndexPage);
// A page must split when its size estimate exceeds 15094, or 4096 with more than 20 entries.
bool needsSplit(const Page& page);

} // namespace shv::storage
