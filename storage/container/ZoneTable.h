#pragma once

#include "storage/Status.h"
#include "storage/container/Format.h"

#include <array>
#include <cstdint>

namespace shv::storage {

struct FileHeader;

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
//
// Every operation that moves pages or changes zones first checks that the table is consistent
// (see check()); a table that is not is reported as status 1735, since its zones no longer say
// where pages lie, and nothing is moved. The mover is never asked to move a page onto its own
// slot.
class ZoneTable {
public:
    std::array<std::uint32_t, format::kZoneCount> start{};
    std::array<std::uint32_t, format::kZoneCount> end{};

    // The zone arrays of a header (both are in page units) and back.
    static ZoneTable fromHeader(const FileHeader& header);
    void toHeader(FileHeader& header) const;

    // Zone k of page number n (status 1735 when n lies in no zone or not on a slot boundary).
    Status zoneOf(std::int32_t pageNumber, std::uint32_t& units) const;
    std::uint64_t logicalEnd() const;
    std::uint32_t pageCount(std::uint32_t units) const {
        return units == 0 || units >= format::kZoneCount ? 0 : (end[units] - start[units]) / units;
    }

    // Status 1735 unless, for every zone k of 1..59: start[k] <= end[k], the zone holds a whole
    // number of k-unit slots, end[k] <= start[k+1], and no zone reaches beyond the addressable
    // end of the file (format::kMaxUnitEnd). Zone 0 is never used and not looked at.
    Status check() const;

    // Gives a new slot in zone k; other pages may be moved to make room. Status 1678 when k is
    // not 1..59 or when the file would grow beyond its addressable end.
    Status allocate(std::uint32_t units, PageMover& mover, std::int32_t& slot);
    // The page at `slot` of zone k leaves: the zone's last page moves into its slot. Status 1735
    // when `slot` is not a slot of zone k.
    Status release(std::uint32_t units, std::int32_t slot, PageMover& mover);
    // Once per commit, after every changed page has its zone.
    Status compact(PageMover& mover);

    // Opens a gap of `need` units between zone j and zone j + 1 by moving zones j, j - 1, ...
    // down. Returns false when that is impossible (status stays success) or when a move failed
    // (status set).
    bool makeRoomBelow(std::uint32_t zone, std::uint32_t need, PageMover& mover, Status& status);
    // Opens a gap of `need` units between zone j and zone j + 1 by moving the zones above up;
    // status 1781 when need > j.
    Status makeRoomAbove(std::uint32_t zone, std::uint32_t need, PageMover& mover);

    friend bool operator==(const ZoneTable&, const ZoneTable&) = default;

private:
    Status move(std::uint32_t from, std::uint32_t to, PageMover& mover) const;
    Status makeRoomAboveChecked(std::uint32_t zone, std::uint32_t need, PageMover& mover);
    bool makeRoomBelowChecked(std::uint32_t zone, std::uint32_t need, PageMover& mover,
                              Status& status);
};

} // namespace shv::storage
