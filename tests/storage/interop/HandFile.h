#pragma once

#include "HandPage.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace shv::storage::interop {

// The shape of the tree the hand writer builds: leaves take leafSizes[i % n] entries and index
// pages fanouts[i % n] children (fewer when the split limits would be exceeded). Pages never
// merge, so any such shape is one a correct writer can leave behind after deletes.
struct TreeShape {
    std::vector<std::size_t> leafSizes{5};
    std::vector<std::size_t> fanouts{4};
};

// Where the pages go. Zones stay in increasing order of their unit count and never overlap;
// everything else is free: gaps of unused units between zones (filled with junk), the order
// of the pages inside a zone, where empty zones sit, bytes past the logical end.
struct Placement {
    enum class Order { Creation, Reversed, Interleaved };
    std::uint32_t gapUnits = 0; // free units before every used zone
    Order order = Order::Creation;
    std::size_t trailingJunk = 0; // bytes after the logical end that nothing references
    std::uint8_t junkByte = 0x6B;
};

struct HandFileOptions {
    TreeShape shape;
    Placement placement;
    // The style of page i (in creation order: leaves left to right, then each index level).
    std::function<PageStyle(std::size_t pageIndex, const HandPage& page)> style;
    std::uint32_t lastIdentifier = 0; // 0: the largest id in use
    std::uint32_t commitCounter = 2;
};

// A laid-out file: pages with their numbers, the zone table, the root.
struct HandLayout {
    std::vector<HandPage> pages;
    std::size_t root = 0; // index into pages
    std::uint32_t zoneStart[60] = {};
    std::uint32_t zoneEnd[60] = {};
    std::uint32_t lastIdentifier = 0;
    std::uint32_t commitCounter = 0;
    std::size_t trailingJunk = 0;
    std::uint8_t junkByte = 0x6B;

    std::size_t levels() const { return static_cast<std::size_t>(pages[root].level) + 1; }
    std::uint64_t logicalEnd() const;
    // The 512-byte file header with these log pointers.
    Bytes header(std::uint32_t logStart, std::uint32_t logEnd) const;
    Bytes image(std::size_t page) const;
    // The whole file: header (log pointers at the logical end), pages, junk in the gaps and
    // after the end.
    Bytes fileBytes() const;
};

// Sorts the entries (the empty entry is added), cuts them into the shape and places the pages.
HandLayout layOut(std::vector<HandEntry> entries, const HandFileOptions& options);
// The layout with one separator damaged: separator `position` of index page `page` becomes the
// smallest key above the last entry of its own child, so that the child's whole range lies
// below it. A search for the entry after the child's last entry then looks in the child before
// and, finding nothing above the key there, takes the first entry of this child again.
HandLayout withRaisedSeparator(HandLayout layout, std::size_t page, std::size_t position);
// Every table's entries together.
std::vector<HandEntry> entriesOf(const std::vector<const HandTable*>& tables);
// The largest table or record id in use.
std::uint32_t largestIdentifier(const std::vector<const HandTable*>& tables);

// A commit interrupted after its first phase: the file holds the old state at home, the pages of
// the new state that lie at or above the old logical end at home, and a log after both ends
// holding the new state's other pages and its header, last. The header at offset 0 is the
// old one with the log pointers set. `cutLogBy` bytes are cut from the end of the file (a log
// that ends short).
Bytes pendingCommitFile(const HandLayout& oldState, const HandLayout& newState,
                        std::size_t cutLogBy = 0);

} // namespace shv::storage::interop
