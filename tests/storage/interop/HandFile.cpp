/*
 * Turns a list of entries into a tree of pages, gives each page its place and writes the file
 * bytes. layOut() cuts leaves, stacks index levels until one page is left, measures each page
 * image and then numbers the pages zone by zone, zone k holding pages of k units. The HandLayout
 * methods build bytes from those numbers, so they need a finished layout. pendingCommitFile()
 * joins two such layouts into one file with a log.
 */
#include "HandFile.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace shv::storage::interop {

namespace {

constexpr std::size_t kHardLimit = 15094;
constexpr std::size_t kSoftLimit = 4096;
constexpr std::size_t kSoftEntries = 20;

// Compares key parts only, as unsigned bytes, and a key that is a prefix of another comes first.
// Entries that differ only in their value part are equal here, which the duplicate check in
// layOut() relies on.
bool keyLess(const HandEntry& a, const HandEntry& b) {
    return std::lexicographical_compare(
        a.bytes.begin(), a.bytes.begin() + static_cast<std::ptrdiff_t>(a.keyLength),
        b.bytes.begin(), b.bytes.begin() + static_cast<std::ptrdiff_t>(b.keyLength));
}

// Whether a page of this estimate and entry count stays within the split limits.
bool withinLimits(std::size_t estimate, std::size_t count) {
    if (count <= 1)
        return true;
    // An estimate of 5000 passes with 20 entries and fails with 21, because above 4096 the entry
    // count matters; 15095 fails with any count above one.
    return estimate <= kHardLimit && (count <= kSoftEntries || estimate <= kSoftLimit);
}

// The separator of a page: the key part of its smallest entry, without a value part.
HandEntry separatorOf(const HandPage& page) {
    const HandEntry& first = page.entries.front();
    HandEntry s;
    s.bytes.assign(first.bytes.begin(),
                   first.bytes.begin() + static_cast<std::ptrdiff_t>(first.keyLength));
    s.keyLength = s.bytes.size();
    return s;
}

// Cuts `items` into groups of at most wanted[i % n] that keep the page within the limits.
template <typename Cost>
std::vector<std::vector<std::size_t>> cut(std::size_t count, const std::vector<std::size_t>& wanted,
                                          std::size_t perEntry, Cost cost) {
    std::vector<std::vector<std::size_t>> groups;
    std::size_t at = 0;
    while (at < count) {
        const std::size_t target = std::max<std::size_t>(wanted[groups.size() % wanted.size()], 1);
        std::vector<std::size_t> group;
        // Adds up as sizeEstimate() does, with perEntry 4 for the child number on index pages.
        // Five leaf entries of 100 bytes give 13 + 5 * 105 = 538.
        std::size_t estimate = 13;
        while (at < count && group.size() < target) {
            const std::size_t next = estimate + cost(at) + 5 + perEntry;
            // The first entry is taken untested, so each group gets at least one and the outer
            // loop advances. An entry whose image is too large is rejected by the 59-unit check in
            // layOut().
            if (!group.empty() && !withinLimits(next, group.size() + 1))
                break;
            estimate = next;
            group.push_back(at++);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

void place(Bytes& file, std::uint64_t at, const Bytes& bytes) {
    if (file.size() < at + bytes.size())
        file.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

std::vector<HandEntry> entriesOf(const std::vector<const HandTable*>& tables) {
    std::vector<HandEntry> all;
    for (const HandTable* t : tables) {
        std::vector<HandEntry> e = t->entries();
        all.insert(all.end(), e.begin(), e.end());
    }
    return all;
}

std::uint32_t largestIdentifier(const std::vector<const HandTable*>& tables) {
    std::uint32_t largest = 0;
    for (const HandTable* t : tables) {
        largest = std::max(largest, t->tableId);
        if (!t->rows.empty())
            largest = std::max(largest, t->rows.rbegin()->first);
    }
    return largest;
}

HandLayout layOut(std::vector<HandEntry> entries, const HandFileOptions& options) {
    entries.push_back(HandEntry{}); // the empty entry, smallest of all
    std::sort(entries.begin(), entries.end(), keyLess);
    // Neighbours that do not ascend strictly after sorting have equal keys. A caller's own entry
    // with an empty key fails here too.
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (!keyLess(entries[i - 1], entries[i]))
            throw std::logic_error("two entries with the same key part");

    HandLayout layout;
    std::vector<std::size_t> level; // page indices of the level being built
    for (const auto& group : cut(entries.size(), options.shape.leafSizes, 0,
                                 [&](std::size_t i) { return entries[i].bytes.size(); })) {
        HandPage page;
        for (std::size_t i : group)
            page.entries.push_back(entries[i]);
        level.push_back(layout.pages.size());
        layout.pages.push_back(std::move(page));
    }
    std::uint8_t height = 0;
    // With 17 leaves and a fanout of 4 the index levels have 5, 2 and 1 pages, so the root gets
    // level 3. A pass must yield fewer pages than it was given for the loop to end; a first fanout
    // of 2 or more ensures that while two separators fit one page.
    while (level.size() > 1) {
        ++height;
        std::vector<HandEntry> separators;
        for (std::size_t p : level)
            separators.push_back(separatorOf(layout.pages[p]));
        std::vector<std::size_t> upper;
        for (const auto& group : cut(level.size(), options.shape.fanouts, 4,
                                     [&](std::size_t i) { return separators[i].bytes.size(); })) {
            HandPage page;
            page.level = height;
            for (std::size_t i : group) {
                page.entries.push_back(separators[i]);
                page.childIndex.push_back(level[i]);
            }
            upper.push_back(layout.pages.size());
            layout.pages.push_back(std::move(page));
        }
        level = std::move(upper);
    }
    layout.root = level.front();

    for (std::size_t i = 0; i < layout.pages.size(); ++i)
        if (options.style)
            layout.pages[i].style = options.style(i, layout.pages[i]);

    // Units of every page, from its image (child numbers do not change its size).
    std::map<std::uint32_t, std::vector<std::size_t>> byUnits;
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        const HandPage& page = layout.pages[i];
        const std::vector<std::int32_t> dummy(page.childIndex.size(), 0);
        const auto units = static_cast<std::uint32_t>(pageImage(page, dummy).size() / 256);
        if (units < 1 || units > 59)
            throw std::logic_error("a page image beyond 59 units");
        byUnits[units].push_back(i);
    }
    const Placement& placement = options.placement;
    // Counts units after the 512-byte header; a page's number is the unit it starts at. Without
    // gaps, three one-unit pages get 0, 1 and 2 and make zone 1 [0, 3), then two two-unit pages
    // get 3 and 5 and make zone 2 [3, 7).
    std::uint32_t cursor = 0;
    for (std::uint32_t k = 1; k < 60; ++k) {
        auto used = byUnits.find(k);
        if (used == byUnits.end()) {
            // An empty zone only has to keep the order; it need not touch its neighbours.
            layout.zoneStart[k] = layout.zoneEnd[k] = cursor + placement.gapUnits / 2;
            continue;
        }
        std::vector<std::size_t> pages = used->second;
        if (placement.order == Placement::Order::Reversed) {
            std::reverse(pages.begin(), pages.end());
        } else if (placement.order == Placement::Order::Interleaved) {
            // Even positions ascend, then odd ones descend: five pages come out as 0, 2, 4, 3, 1.
            // The second loop ends when its unsigned index wraps past zero and is no longer below
            // the size; for a single page it starts out wrapped.
            std::vector<std::size_t> mixed;
            for (std::size_t i = 0; i < pages.size(); i += 2)
                mixed.push_back(pages[i]);
            for (std::size_t i = pages.size() - (pages.size() % 2 == 0 ? 1 : 2); i < pages.size();
                 i -= 2)
                mixed.push_back(pages[i]);
            pages = mixed;
        }
        cursor += placement.gapUnits;
        layout.zoneStart[k] = cursor;
        for (std::size_t p : pages) {
            layout.pages[p].number = static_cast<std::int32_t>(cursor);
            cursor += k;
        }
        layout.zoneEnd[k] = cursor;
    }
    layout.lastIdentifier = options.lastIdentifier;
    layout.commitCounter = options.commitCounter;
    layout.trailingJunk = placement.trailingJunk;
    layout.junkByte = placement.junkByte;
    return layout;
}

std::uint64_t HandLayout::logicalEnd() const {
    for (std::uint32_t k = 59; k >= 1; --k)
        if (zoneEnd[k] != zoneStart[k])
            return std::uint64_t{zoneEnd[k]} * 256 + 512;
    return 512;
}

// Single fields of 32 bytes and two tables of 60 four-byte numbers make 512 bytes, exactly the
// room before page 0. Slot 0 of both tables is written although zones begin at 1.
Bytes HandLayout::header(std::uint32_t logStart, std::uint32_t logEnd) const {
    Bytes h;
    putLe32(h, 0);
    putLe16(h, 512);
    putLe32(h, logStart);
    putLe32(h, logEnd);
    h.insert(h.end(), {0x74, 0x4F, 0x70, 0x53});
    putLe16(h, 0);
    putBe32(h, lastIdentifier);
    putLe32(h, commitCounter);
    putLe32(h, static_cast<std::uint32_t>(pages[root].number));
    for (std::uint32_t s : zoneStart)
        putLe32(h, s);
    for (std::uint32_t e : zoneEnd)
        putLe32(h, e);
    return h;
}

Bytes HandLayout::image(std::size_t page) const {
    std::vector<std::int32_t> children;
    for (std::size_t c : pages[page].childIndex)
        children.push_back(pages[c].number);
    return pageImage(pages[page], children);
}

Bytes HandLayout::fileBytes() const {
    const auto end = static_cast<std::uint32_t>(logicalEnd());
    Bytes file(end + trailingJunk, junkByte);
    place(file, 0, header(end, end));
    for (std::size_t i = 0; i < pages.size(); ++i)
        place(file, std::uint64_t{512} + static_cast<std::uint64_t>(pages[i].number) * 256,
              image(i));
    return file;
}

Bytes pendingCommitFile(const HandLayout& oldState, const HandLayout& newState,
                        std::size_t cutLogBy) {
    const std::uint64_t oldEnd = oldState.logicalEnd();
    // Starting past both states keeps the log clear of the old pages and of the new pages' homes.
    const std::uint64_t logStart = std::max(oldEnd, newState.logicalEnd());
    Bytes file = oldState.fileBytes();
    file.resize(static_cast<std::size_t>(logStart), oldState.junkByte);
    std::vector<std::size_t> logged;
    for (std::size_t i = 0; i < newState.pages.size(); ++i) {
        const std::uint64_t home = 512 + static_cast<std::uint64_t>(newState.pages[i].number) * 256;
        // A page that starts below the old end is logged even if its home is a gap in the old
        // state.
        if (home >= oldEnd)
            place(file, home, newState.image(i)); // beyond the old end: written home at once
        else
            logged.push_back(i);
    }
    // Logged last page first: the order of the items is free, the walk follows their sizes.
    std::uint64_t at = logStart;
    for (auto it = logged.rbegin(); it != logged.rend(); ++it) {
        const Bytes image = newState.image(*it);
        place(file, at, image);
        at += image.size();
    }
    // The new header closes the log and has to contain the log's end, so its own 512 bytes are
    // counted before it is built.
    const auto logEnd = static_cast<std::uint32_t>(at + 512);
    place(file, at, newState.header(static_cast<std::uint32_t>(logStart), logEnd));
    place(file, 0, oldState.header(static_cast<std::uint32_t>(logStart), logEnd));
    // Up to here the file ends exactly at logEnd, so cutting 512 bytes removes the whole new
    // header while the pointers at offset 0 still name the full log. cutLogBy must not exceed the
    // file size.
    file.resize(file.size() - cutLogBy);
    return file;
}

HandLayout withRaisedSeparator(HandLayout layout, std::size_t page, std::size_t position) {
    HandPage& index = layout.pages[page];
    const HandEntry& last = layout.pages[index.childIndex[position]].entries.back();
    HandEntry& separator = index.entries[position];
    separator.bytes.assign(last.bytes.begin(),
                           last.bytes.begin() + static_cast<std::ptrdiff_t>(last.keyLength));
    // A key with 00 appended is its direct successor: nothing sorts between AB and AB 00. The page
    // keeps its number, so its image must still fit the same units.
    separator.bytes.push_back(0x00);
    separator.keyLength = last.keyLength + 1;
    return layout;
}

} // namespace shv::storage::interop
