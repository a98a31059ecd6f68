#include "storage/container/ZoneTable.h"

#include "storage/container/ContainerStatus.h"
#include "storage/container/FileHeader.h"

namespace shv::storage {

namespace {

constexpr std::uint32_t kTopZone = format::kZoneCount - 1; // 59

// Free units between the end of zone j and the start of zone j + 1.
std::uint32_t gapAbove(const ZoneTable& z, std::uint32_t j) {
    return z.start[j + 1] - z.end[j];
}

std::uint32_t zoneSize(const ZoneTable& z, std::uint32_t k) {
    return z.end[k] - z.start[k];
}

} // namespace

ZoneTable ZoneTable::fromHeader(const FileHeader& header) {
    ZoneTable table;
    table.start = header.zoneStart;
    table.end = header.zoneEnd;
    return table;
}

void ZoneTable::toHeader(FileHeader& header) const {
    header.zoneStart = start;
    header.zoneEnd = end;
}

Status ZoneTable::check() const {
    for (std::uint32_t k = 1; k <= kTopZone; ++k) {
        if (start[k] > end[k] || (end[k] - start[k]) % k != 0 || end[k] > format::kMaxUnitEnd)
            return Status::corrupt(status::kPageInNoZone);
        if (k < kTopZone && end[k] > start[k + 1])
            return Status::corrupt(status::kPageInNoZone);
    }
    return Status::success();
}

Status ZoneTable::zoneOf(std::int32_t pageNumber, std::uint32_t& units) const {
    // No whole-table check here: a damaged table still lets every page that does lie in a
    // zone be read, and a zone whose start lies above its end simply holds nothing.
    if (pageNumber < 0)
        return Status::corrupt(status::kPageInNoZone);
    const auto n = static_cast<std::uint32_t>(pageNumber);
    for (std::uint32_t k = 1; k <= kTopZone; ++k) {
        if (start[k] <= n && n < end[k]) {
            if ((n - start[k]) % k != 0)
                break;
            units = k;
            return Status::success();
        }
    }
    return Status::corrupt(status::kPageInNoZone);
}

std::uint64_t ZoneTable::logicalEnd() const {
    for (std::uint32_t k = kTopZone; k >= 1; --k) {
        if (end[k] != start[k])
            return format::pageAddress(static_cast<std::int32_t>(end[k]));
    }
    return format::kHeaderSize;
}

Status ZoneTable::move(std::uint32_t from, std::uint32_t to, PageMover& mover) const {
    if (from == to)
        return Status::success();
    return mover.movePage(static_cast<std::int32_t>(from), static_cast<std::int32_t>(to));
}

Status ZoneTable::allocate(std::uint32_t units, PageMover& mover, std::int32_t& slot) {
    if (units == 0 || units > format::kMaxPageUnits)
        return Status::corrupt(status::kPageOrFileTooLarge);
    if (Status s = check(); !s)
        return s;
    // One allocation raises no zone end by more than 59 units (each zone above moves up by at
    // most its own page size, the zone itself grows by k), so this keeps every address in range.
    if (end[kTopZone] > format::kMaxUnitEnd - format::kMaxPageUnits)
        return Status::corrupt(status::kPageOrFileTooLarge);

    const std::uint32_t k = units;
    Status status;
    if (makeRoomBelowChecked(k - 1, k, mover, status)) {
        start[k] -= k;
        slot = static_cast<std::int32_t>(start[k]);
        return Status::success();
    }
    if (!status)
        return status;
    if (status = makeRoomAboveChecked(k, k, mover); !status)
        return status;
    slot = static_cast<std::int32_t>(end[k]);
    end[k] += k;
    return Status::success();
}

Status ZoneTable::release(std::uint32_t units, std::int32_t slot, PageMover& mover) {
    if (Status s = check(); !s)
        return s;
    std::uint32_t zone = 0;
    if (Status s = zoneOf(slot, zone); !s)
        return s;
    if (zone != units)
        return Status::corrupt(status::kPageInNoZone);
    const std::uint32_t last = end[zone] - zone;
    if (Status s = move(last, static_cast<std::uint32_t>(slot), mover); !s)
        return s;
    end[zone] -= zone;
    return Status::success();
}

bool ZoneTable::makeRoomBelow(std::uint32_t zone, std::uint32_t need, PageMover& mover,
                              Status& status) {
    status = zone < kTopZone ? check() : Status::corrupt(status::kPageInNoZone);
    if (!status)
        return false;
    return makeRoomBelowChecked(zone, need, mover, status);
}

bool ZoneTable::makeRoomBelowChecked(std::uint32_t j, std::uint32_t m, PageMover& mover,
                                     Status& status) {
    status = Status::success();
    if (j == 0)
        return false;
    const std::uint32_t g = gapAbove(*this, j);
    if (g >= m)
        return true;
    const std::uint32_t needBelow = j * ((m - g + j - 1) / j);
    if (!makeRoomBelowChecked(j - 1, needBelow, mover, status))
        return false;
    while (gapAbove(*this, j) < m) {
        // The gap opened below guarantees this; a failure here means the table was changed
        // behind our back.
        if (start[j] - end[j - 1] < j) {
            status = Status::corrupt(status::kPageInNoZone);
            return false;
        }
        if (zoneSize(*this, j) > 0) {
            if (status = move(end[j] - j, start[j] - j, mover); !status)
                return false;
        }
        start[j] -= j;
        end[j] -= j;
    }
    return true;
}

Status ZoneTable::makeRoomAbove(std::uint32_t zone, std::uint32_t need, PageMover& mover) {
    if (zone == 0 || zone > kTopZone)
        return Status::corrupt(status::kPageInNoZone);
    if (Status s = check(); !s)
        return s;
    return makeRoomAboveChecked(zone, need, mover);
}

Status ZoneTable::makeRoomAboveChecked(std::uint32_t j, std::uint32_t m, PageMover& mover) {
    if (m > j)
        return Status::corrupt(status::kShiftTooLarge);
    if (j >= kTopZone)
        return Status::success();
    const std::uint32_t g = gapAbove(*this, j);
    if (g >= m)
        return Status::success();
    const std::uint32_t i = j + 1;
    std::uint32_t shift = 0;
    if (zoneSize(*this, i) > i) {
        // Several pages: rotate the first page to the end of the zone.
        if (Status s = makeRoomAboveChecked(i, i, mover); !s)
            return s;
        if (Status s = move(start[i], end[i], mover); !s)
            return s;
        shift = i;
    } else {
        shift = m - g;
        if (Status s = makeRoomAboveChecked(i, shift, mover); !s)
            return s;
        if (zoneSize(*this, i) == i) {
            // The shift may be less than the page's size, so the new slot can overlap the old
            // one; the page is rewritten at its new address either way.
            if (Status s = move(start[i], start[i] + shift, mover); !s)
                return s;
        }
    }
    start[i] += shift;
    end[i] += shift;
    return Status::success();
}

Status ZoneTable::compact(PageMover& mover) {
    if (Status s = check(); !s)
        return s;
    for (std::uint32_t i = 2; i <= kTopZone; ++i) {
        if (zoneSize(*this, i) > i) {
            while (start[i] - end[i - 1] >= i) {
                if (Status s = move(end[i] - i, start[i] - i, mover); !s)
                    return s;
                start[i] -= i;
                end[i] -= i;
            }
        } else {
            const std::uint32_t size = zoneSize(*this, i);
            if (size == i) {
                if (Status s = move(start[i], end[i - 1], mover); !s)
                    return s;
            }
            start[i] = end[i - 1];
            end[i] = start[i] + size;
        }
    }
    return Status::success();
}

} // namespace shv::storage
