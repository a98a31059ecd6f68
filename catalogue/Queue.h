#pragma once

#include "catalogue/FixedString.h"
#include "catalogue/QueueStatus.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace shv::catalogue {

// Compares two values of one list field: STRING fields as STRING values (trailing blanks
// ignored, bytes unsigned, case significant), numbers numerically. Returns <0, 0 or >0.
template <std::size_t N> int compareListField(const FixedString<N>& a, const FixedString<N>& b) {
    return compare(a, b);
}
template <class T>
requires std::is_arithmetic_v<T>
int compareListField(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Names of list fields: one or more pointers to data members of the entry.
template <class Entry, class... Fields>
concept ListFields = sizeof...(Fields) >= 1 && (std::is_member_object_pointer_v<Fields> && ...) &&
                     (std::is_invocable_v<Fields, const Entry&> && ...);

// An in-memory list (queue): an ordered sequence of entries addressed by position from 1,
// with one entry buffer through which entries are read and written.
//
// Fields are named by member pointers (&AllEntry::TITLEKEY). Operations:
//   add()             append the buffer;
//   add(f1[, f2...])  insert the buffer in ascending order of the fields, after the entries
//                     with equal values (so equal keys keep their insertion order);
//   get(position)     read the entry at a position into the buffer;
//   get(f1[, ...])    read the first entry whose fields equal the buffer's;
//   put()             write the buffer over the entry last read;
//   remove()          delete the entry last read (or added);
//   sort(f1[, ...])   stable sort by the fields (nothing to do when the list is known to be
//                     in that order already);  clear()  empty;  records()  count;
//   swapEntries(q)    exchange the entries with another list of the same kind.
//
// The sequence is a treap keyed implicitly by position (each node knows its subtree size):
// insert, delete and access at a position cost O(log n) expected, so loading n books in
// random order into a sorted list costs O(n log n) rather than the O(n^2) of shifting a sorted
// array. A sorted insert binary-searches the sequence by descending the tree. The list
// remembers the fields it is known to be sorted by, so that a lookup by those fields (or a
// leading part of them) is a binary search too; any other lookup walks the list in order.
template <class Entry> class Queue {
public:
    Queue() = default;
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    Entry& buffer() { return buffer_; }
    const Entry& buffer() const { return buffer_; }

    std::size_t records() const { return subtreeSize(root_); }
    // The position of the entry last read, written or added; 0 when there is none.
    std::size_t pointer() const { return current_; }

    // Makes room for `count` entries in all, so that filling the list does not move the
    // entries already in it. Only a hint: without the memory the list grows as it fills.
    void reserve(std::size_t count) {
        try {
            entries_.reserve(count);
            links_.reserve(count);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }

    QueueStatus add() {
        sortedKnown_ = false;
        return insertAt(records());
    }

    template <class... Fields>
    requires ListFields<Entry, Fields...> QueueStatus add(Fields... fields) {
        noteSortedInsert(fieldIds(fields...));
        std::size_t index = 0;
        for (std::int32_t t = root_; t >= 0;) {
            const Link& node = link(t);
            if (compareEntries(buffer_, entry(t), fields...) < 0) {
                t = node.left;
            } else {
                index += subtreeSize(node.left) + 1;
                t = node.right;
            }
        }
        return insertAt(index);
    }

    QueueStatus get(std::size_t position) {
        const Entry* entry = peek(position);
        if (entry == nullptr) {
            current_ = 0;
            return QueueStatus::EntryNotFound;
        }
        buffer_ = *entry;
        current_ = position;
        return QueueStatus::Ok;
    }

    template <class... Fields>
    requires ListFields<Entry, Fields...> QueueStatus get(Fields... fields) {
        std::size_t position = 0;
        try {
            position = find(fields...);
        } catch (const std::bad_alloc&) { // the walk of an unsorted list keeps a path
            return QueueStatus::InsufficientMemory;
        }
        if (position == 0) {
            current_ = 0;
            return QueueStatus::EntryNotFound;
        }
        return get(position);
    }

    // The entry at a position without touching the buffer (for showing the list); null when
    // the position is outside 1..records().
    const Entry* peek(std::size_t position) const {
        const std::int32_t t = nodeAt(position);
        return t < 0 ? nullptr : &entry(t);
    }

    // Calls `visit(position, entry)` for the entries in list order from position 1, until it
    // returns false. A walk of the whole list costs one step per entry.
    template <class Visit> void forEach(Visit visit) const {
        std::size_t position = 0;
        visitInOrder([&](std::int32_t t) { return visit(++position, entry(t)); });
    }

    // The first position from 1 whose `field` equals `value`, or 0: a binary search when the
    // list is known to be sorted by that field first, otherwise a walk of the list.
    template <class Field, class Value>
    requires ListFields<Entry, Field> std::size_t findFirst(Field field, const Value& value)
    const {
        const bool sorted =
            sortedKnown_ && sortedBy_.count >= 1 && sortedBy_.ids[0] == fieldId(field);
        return firstWhere(sorted, [&](const Entry& candidate) {
            return compareListField(std::invoke(field, candidate), value);
        });
    }

    QueueStatus put() {
        const std::int32_t t = nodeAt(current_);
        if (t < 0) {
            return QueueStatus::EntryNotFound;
        }
        entry(t) = buffer_;
        sortedKnown_ = records() <= 1 && sortedKnown_;
        return QueueStatus::Ok;
    }

    QueueStatus remove() {
        if (current_ == 0 || current_ > records()) {
            return QueueStatus::EntryNotFound;
        }
        std::int32_t before = -1, rest = -1, taken = -1, after = -1;
        split(root_, current_ - 1, before, rest);
        split(rest, 1, taken, after);
        root_ = merge(before, after);
        link(taken).size = 0;
        try {
            free_.push_back(taken);
        } catch (const std::bad_alloc&) {
            // The node's slot is not reused; the list itself is intact.
        }
        current_ = 0;
        return QueueStatus::Ok;
    }

    template <class... Fields>
    requires ListFields<Entry, Fields...> QueueStatus sort(Fields... fields) {
        if (sortedKnown_ && sortedBy_ == fieldIds(fields...)) {
            current_ = 0;
            return QueueStatus::Ok; // already in that order: a stable sort changes nothing
        }
        // The entries are sorted by small items holding the first bytes of their first field
        // and their place in the list, so that most comparisons never touch the entries
        // themselves (which lie far apart in memory); equal heads are decided by the whole
        // fields, equal fields by the place (which keeps the sort stable). The places come from
        // a walk of the links alone; the heads are read in the entries' order in memory. The
        // tree is then rebuilt over the same nodes in the new order: no entry is copied.
        // Everything that needs memory is taken before the list is changed, so a failure
        // leaves it as it was.
        std::vector<SortItem> items;
        std::vector<std::int32_t> stack;
        std::vector<std::uint32_t> place;
        try {
            items.reserve(records());
            stack.reserve(records());
            place.assign(links_.size(), 0);
            std::uint32_t next = 0;
            visitInOrder([&](std::int32_t t) {
                place[static_cast<std::size_t>(t)] = next++;
                return true;
            });
            const auto first = firstOf(fields...);
            for (std::size_t t = 0; t < links_.size(); ++t) {
                if (links_[t].size != 0) { // a node of the list, not a free slot
                    items.push_back({sortHead(std::invoke(first, entries_[t])), place[t],
                                     static_cast<std::int32_t>(t)});
                }
            }
        } catch (const std::bad_alloc&) {
            return QueueStatus::InsufficientMemory;
        }
        std::sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
            if (const int heads = compareHeads(a.head, b.head); heads != 0) {
                return heads < 0;
            }
            // Two whole heads alike are equal values of a one-field sort (many books have no
            // author): the entries need not be read.
            const bool equalValues = sizeof...(Fields) == 1 && a.head.whole && b.head.whole;
            const int order =
                equalValues ? 0 : compareEntries(entry(a.node), entry(b.node), fields...);
            return order != 0 ? order < 0 : a.place < b.place;
        });
        rebuild(items, stack);
        sortedKnown_ = true;
        sortedBy_ = fieldIds(fields...);
        current_ = 0;
        return QueueStatus::Ok;
    }

    // Exchanges the entries (and what is known of their order) with `other`; each list keeps
    // its own entry buffer, which names of the buffer refer to.
    void swapEntries(Queue& other) noexcept {
        entries_.swap(other.entries_);
        links_.swap(other.links_);
        free_.swap(other.free_);
        std::swap(root_, other.root_);
        std::swap(current_, other.current_);
        std::swap(random_, other.random_);
        std::swap(sortedKnown_, other.sortedKnown_);
        std::swap(sortedBy_, other.sortedBy_);
    }

    void clear() {
        std::vector<Entry>().swap(entries_);
        std::vector<Link>().swap(links_);
        std::vector<std::int32_t>().swap(free_);
        root_ = -1;
        current_ = 0;
        sortedKnown_ = false;
        sortedBy_ = FieldIds{};
    }

private:
    // A node is an entry and its links, kept in two arrays of the same index: the walks and
    // rebuilds of the tree read only the small links, which lie close together. A free slot
    // has the size 0.
    struct Link {
        std::uint32_t priority = 0;
        std::uint32_t size = 1;
        std::int32_t left = -1;
        std::int32_t right = -1;
    };

    Link& link(std::int32_t t) { return links_[static_cast<std::size_t>(t)]; }
    const Link& link(std::int32_t t) const { return links_[static_cast<std::size_t>(t)]; }
    Entry& entry(std::int32_t t) { return entries_[static_cast<std::size_t>(t)]; }
    const Entry& entry(std::int32_t t) const { return entries_[static_cast<std::size_t>(t)]; }

    std::size_t subtreeSize(std::int32_t t) const { return t < 0 ? 0 : link(t).size; }

    // The first position from 1 whose entry `order` answers 0 for (negative: the entry sorts
    // before what is looked for), or 0: a binary search over the tree when the list is sorted
    // in that order, otherwise a walk of the list.
    template <class Order> std::size_t firstWhere(bool sorted, Order order) const {
        std::size_t found = 0;
        if (sorted) {
            std::size_t index = 0;
            for (std::int32_t t = root_; t >= 0;) {
                const Link& node = link(t);
                const int compared = order(entry(t));
                if (compared < 0) {
                    index += subtreeSize(node.left) + 1;
                    t = node.right;
                } else {
                    if (compared == 0) {
                        found = index + subtreeSize(node.left) + 1;
                    }
                    t = node.left;
                }
            }
            return found;
        }
        forEach([&](std::size_t position, const Entry& candidate) {
            if (order(candidate) == 0) {
                found = position;
            }
            return found == 0;
        });
        return found;
    }
    void update(std::int32_t t) {
        Link& node = link(t);
        node.size =
            static_cast<std::uint32_t>(subtreeSize(node.left) + subtreeSize(node.right) + 1);
    }

    // Splits tree t into its first k entries and the rest.
    void split(std::int32_t t, std::size_t k, std::int32_t& first, std::int32_t& rest) {
        if (t < 0) {
            first = rest = -1;
            return;
        }
        Link& node = link(t);
        const std::size_t leftSize = subtreeSize(node.left);
        if (k <= leftSize) {
            split(node.left, k, first, node.left);
            rest = t;
        } else {
            split(node.right, k - leftSize - 1, node.right, rest);
            first = t;
        }
        update(t);
    }

    std::int32_t merge(std::int32_t a, std::int32_t b) {
        if (a < 0) {
            return b;
        }
        if (b < 0) {
            return a;
        }
        Link& nodeA = link(a);
        Link& nodeB = link(b);
        if (nodeA.priority > nodeB.priority) {
            nodeA.right = merge(nodeA.right, b);
            update(a);
            return a;
        }
        nodeB.left = merge(a, nodeB.left);
        update(b);
        return b;
    }

    // The node at a position from 1, or -1.
    std::int32_t nodeAt(std::size_t position) const {
        if (position == 0 || position > records()) {
            return -1;
        }
        std::size_t index = position - 1;
        std::int32_t t = root_;
        while (t >= 0) {
            const Link& node = link(t);
            const std::size_t leftSize = subtreeSize(node.left);
            if (index < leftSize) {
                t = node.left;
            } else if (index == leftSize) {
                return t;
            } else {
                index -= leftSize + 1;
                t = node.right;
            }
        }
        return -1;
    }

    QueueStatus insertAt(std::size_t index) {
        std::int32_t fresh = -1;
        if (!free_.empty()) {
            fresh = free_.back();
            free_.pop_back();
            entry(fresh) = buffer_;
            link(fresh) = Link{};
        } else {
            try {
                entries_.push_back(buffer_);
            } catch (const std::bad_alloc&) {
                return QueueStatus::InsufficientMemory;
            }
            try {
                links_.push_back(Link{});
            } catch (const std::bad_alloc&) {
                entries_.pop_back();
                return QueueStatus::InsufficientMemory;
            }
            fresh = static_cast<std::int32_t>(links_.size() - 1);
        }
        link(fresh).priority = nextPriority();
        std::int32_t before = -1, after = -1;
        split(root_, index, before, after);
        root_ = merge(merge(before, fresh), after);
        current_ = index + 1;
        return QueueStatus::Ok;
    }

    // The first bytes of a sort field, in an order that agrees with the field's own: a STRING
    // field's first 32 bytes read as four big-endian numbers (values of one size compare as
    // their bytes do; titles often share their first words), and whether the head is the
    // whole value (only blanks follow, as in a short or blank text). Other fields give no
    // head; their order comes from the whole comparison.
    struct SortHead {
        std::array<std::uint64_t, 4> words{};
        bool whole = false;
    };
    template <std::size_t N> static SortHead sortHead(const FixedString<N>& value) {
        SortHead head;
        constexpr std::size_t kHeadBytes = std::min<std::size_t>(N, 32);
        for (std::size_t i = 0; i < kHeadBytes; ++i) {
            head.words[i / 8] |= std::uint64_t{static_cast<unsigned char>(value.bytes[i])}
                                 << (56 - 8 * (i % 8));
        }
        head.whole = std::all_of(value.bytes.begin() + kHeadBytes, value.bytes.end(),
                                 [](char c) { return c == ' '; });
        return head;
    }
    template <class T> static SortHead sortHead(const T&) { return {}; }

    // The order of two heads: <0, 0 or >0 (0 also when the heads are alike but not whole).
    static int compareHeads(const SortHead& a, const SortHead& b) {
        for (std::size_t i = 0; i < a.words.size(); ++i) {
            if (a.words[i] != b.words[i]) {
                return a.words[i] < b.words[i] ? -1 : 1;
            }
        }
        return 0;
    }

    struct SortItem {
        SortHead head;
        std::uint32_t place; // the entry's place in the list before the sort
        std::int32_t node;
    };

    template <class First, class... Rest> static First firstOf(First first, Rest...) {
        return first;
    }

    // Makes the nodes of `items` the tree, in that order, each keeping its priority: the one
    // treap with that sequence (built along its right spine, in one pass). `stack` has room
    // for every node.
    void rebuild(const std::vector<SortItem>& items, std::vector<std::int32_t>& stack) {
        stack.clear();
        for (const SortItem& item : items) {
            Link& node = link(item.node);
            std::int32_t below = -1;
            while (!stack.empty() && link(stack.back()).priority < node.priority) {
                below = stack.back();
                stack.pop_back();
            }
            node.left = below;
            node.right = -1;
            if (!stack.empty()) {
                link(stack.back()).right = item.node;
            }
            stack.push_back(item.node);
        }
        root_ = stack.empty() ? -1 : stack.front();
        // The subtree sizes, each node after its children.
        stack.clear();
        std::int32_t t = root_;
        std::int32_t done = -1;
        while (t >= 0 || !stack.empty()) {
            if (t >= 0) {
                stack.push_back(t);
                t = link(t).left;
                continue;
            }
            const std::int32_t top = stack.back();
            const std::int32_t right = link(top).right;
            if (right >= 0 && right != done) {
                t = right;
                continue;
            }
            update(top);
            done = top;
            stack.pop_back();
        }
    }

    std::uint32_t nextPriority() {
        // xorshift64*: a fixed seed keeps runs reproducible; balance only needs the
        // priorities to be independent of the entries' order.
        random_ ^= random_ >> 12;
        random_ ^= random_ << 25;
        random_ ^= random_ >> 27;
        return static_cast<std::uint32_t>((random_ * 0x2545F4914F6CDD1DULL) >> 32);
    }

    // Calls `visit(t)` for the nodes in list order, until it returns false.
    template <class Visit> void visitInOrder(Visit visit) const {
        std::vector<std::int32_t> path;
        std::int32_t t = root_;
        while (t >= 0 || !path.empty()) {
            while (t >= 0) {
                path.push_back(t);
                t = link(t).left;
            }
            t = path.back();
            path.pop_back();
            if (!visit(t)) {
                return;
            }
            t = link(t).right;
        }
    }

    template <class... Fields>
    static int compareEntries(const Entry& a, const Entry& b, Fields... fields) {
        int result = 0;
        ((result = result != 0 ? result
                               : compareListField(std::invoke(fields, a), std::invoke(fields, b))),
         ...);
        return result;
    }

    // Identifies a field by its place in the entry: offset and size.
    template <class Field> std::size_t fieldId(Field field) const {
        const auto* member = std::addressof(std::invoke(field, buffer_));
        const auto offset = reinterpret_cast<std::uintptr_t>(member) -
                            reinterpret_cast<std::uintptr_t>(std::addressof(buffer_));
        return static_cast<std::size_t>(offset) << 16 | sizeof(*member);
    }
    static constexpr std::size_t kMaxSortFields = 4;
    struct FieldIds {
        std::size_t count = 0;
        std::size_t ids[kMaxSortFields] = {};
        bool startsWith(const FieldIds& other) const {
            return other.count <= count && std::equal(other.ids, other.ids + other.count, ids);
        }
        bool operator==(const FieldIds& other) const {
            return count == other.count && startsWith(other);
        }
    };
    template <class... Fields> FieldIds fieldIds(Fields... fields) const {
        static_assert(sizeof...(Fields) <= kMaxSortFields, "a list sorts by at most 4 fields");
        return FieldIds{sizeof...(Fields), {fieldId(fields)...}};
    }

    void noteSortedInsert(const FieldIds& ids) {
        if (records() <= 1) {
            sortedKnown_ = true;
            sortedBy_ = ids;
        } else if (!sortedKnown_ || !(sortedBy_ == ids)) {
            sortedKnown_ = false;
        }
    }

    // The position of the first entry whose fields equal the buffer's, or 0.
    template <class... Fields> std::size_t find(Fields... fields) {
        const bool sorted = sortedKnown_ && sortedBy_.startsWith(fieldIds(fields...));
        return firstWhere(sorted, [&](const Entry& candidate) {
            return compareEntries(candidate, buffer_, fields...);
        });
    }

    std::vector<Entry> entries_;
    std::vector<Link> links_;
    std::vector<std::int32_t> free_;
    std::int32_t root_ = -1;
    Entry buffer_{};
    std::size_t current_ = 0;
    std::uint64_t random_ = 0x9E3779B97F4A7C15ULL;
    bool sortedKnown_ = false;
    FieldIds sortedBy_;
};

} // namespace shv::catalogue
