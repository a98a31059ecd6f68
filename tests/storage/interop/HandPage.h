#pragma once

#include "HandTable.h"

#include <cstdint>
#include <vector>

namespace shv::storage::interop {

// How a page's entries are framed. Every style is a correct framing: a reader takes the lengths
// from the previous entry only when a flag says so, and any shared count up to the real common
// prefix gives the same bytes.
enum class Framing {
    Minimal,             // lengths only when they change, the longest shared prefix (capped at 63)
    BothLengthsNoShare,  // flags C0 on every entry: both lengths written, nothing shared
    BothLengthsMaxShare, // both lengths written, yet the longest shared prefix
    HalfShare,           // lengths only when they change, half the possible shared prefix
    // Lengths when they change, and also the entry length on even entries and the key length
    // on odd ones (flags 80 or 40 alone); the longest shared prefix.
    Alternating,
};

// How a page's entry area is packed. Every group the packer writes follows the packed grammar
// (a literal count and its bytes, then a repeat of the last byte copied), so a reader rebuilds
// the same area from it.
struct Packing {
    // Whether the packed form is stored. The house writer packs exactly when that saves a
    // unit. Never and WheneverShorter are other writers' policies that a reader must still
    // read: it takes the area as stored when stored size = expanded size, and unpacks
    // whenever stored size < expanded size, whatever the rounding says.
    enum class When {
        Never,          // the area stored as it is (stored size = expanded size)
        SavesUnit,      // packed only when that makes the rounded page smaller
        WheneverShorter // packed whenever the packed area is shorter, even within one unit
    };
    When when = When::SavesUnit;
    std::size_t minRun = 4;         // equal bytes needed for a repeat group
    bool nonMinimalCounts = false;  // each count with one extra zero group: 5 as 85 00
    std::size_t splitRunsAbove = 0; // longer runs: several repeats joined by literals of length 0
    bool finalZero = true;          // the stored but never read 00 after a final run
};

struct PageStyle {
    Framing framing = Framing::Minimal;
    Packing packing;
};

// One page of the hand-written tree.
struct HandPage {
    std::uint8_t level = 0;
    std::vector<HandEntry> entries;      // separators on index pages
    std::vector<std::size_t> childIndex; // index pages: positions of the children in the page list
    PageStyle style;
    std::int32_t number = 0; // given by the placement
};

// The framed entry area of a page.
Bytes frameArea(const std::vector<HandEntry>& entries, Framing framing);
// The area packed under the style; nullopt when the style finds nothing to pack.
std::optional<Bytes> packArea(const Bytes& area, const Packing& packing);
// 13 + sum(entry length + 5) (+ 4 per entry on index pages).
std::size_t sizeEstimate(const HandPage& page);
// The whole page image, padded with B0 to its units; childNumbers are the children's page
// numbers (index pages).
Bytes pageImage(const HandPage& page, const std::vector<std::int32_t>& childNumbers);

} // namespace shv::storage::interop
