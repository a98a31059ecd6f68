#pragma once

#include "storage/Status.h"
#include "storage/container/Format.h"

#include <array>
#include <cstdint>

namespace shv::storage {

class FileHeader;

// Moves one page from slot `from` to slot `to` (page numbers) and updates the reference to it:
// the header's root page number or the child number in its parent index page. The tree supplies
// it; the zone algorithms only decide which page goes where.
class PageMover {
public:
    virtual ~PageMover() = default;
    virtual Status movePage(std::int32_t from, std::int32_t to) = 0;
};

// The zone table: zone k (1..59) holds the pages of k units at start[k], start[k] + k, ...
// below end[k]. Allocation, freeing, making room and compaction follow the container rules
// exactly, so that every writer places pages in the same slots.
class ZoneTable {
public:
    std::array<std::uint32_t, format::kZoneCount> start{};
    std::array<std::uint32_t, format::kZoneCount> end{};

    // Zone k of page number n (status 1735 when n lies in no zone or not on a slot boundary).
    Status zoneOf(std::int32_t pageNumber, std::uint32_t& units) const;
    std::uint64_t logicalEnd() const;
    std::uint32_t pageCount(std::uint32_t units) const { return (end[units] - start[units]) / units; }

    // Gives a new slot in zone k; other pages may be moved to make room.
    Status allocate(std::uint32_t units, PageMover& mover, std::int32_t& slot);
    // The page at `slot` of zone k leaves: the zone's last page moves into its slot.
    Status release(std::uint32_t units, std::int32_t slot, PageMover& mover);
    // Once per commit, after every changed page has its zone.
    Status compact(PageMover& mover);

    bool makeRoomBelow(std::uint32_t zone, std::uint32_t need, PageMover& mover, Status& status);
    Status makeRoomAbove(std::uint32_t zone, std::uint32_t need, PageMover& mover);

    friend bool operator==(const ZoneTable&, const ZoneTable&) = default;
};

} // namespace shv::storage
