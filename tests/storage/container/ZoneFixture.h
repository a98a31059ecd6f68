#pragma once

#include "storage/container/ZoneTable.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace shv::storage::testing {

// Stands in for the tree: keeps which page sits in which slot and refuses any move that would
// take a page from an empty slot or onto an occupied one. It can be told to fail a given move.
class FakeMover : public PageMover {
public:
    struct PageInfo {
        int id;
        std::uint32_t units;
    };
    std::map<std::int32_t, PageInfo> slots;
    std::vector<std::pair<std::int32_t, std::int32_t>> moves;
    int failAtMove = -1; // index of the move that fails, -1 for none
    std::string fault;

    Status movePage(std::int32_t from, std::int32_t to) override {
        if (static_cast<int>(moves.size()) == failAtMove)
            return Status::failure(error::kAccessDenied);
        moves.emplace_back(from, to);
        auto it = slots.find(from);
        if (it == slots.end()) {
            fault += "move from empty slot " + std::to_string(from) + "; ";
            return Status::corrupt(1);
        }
        if (slots.count(to) != 0) {
            fault += "move onto occupied slot " + std::to_string(to) + "; ";
            return Status::corrupt(2);
        }
        const PageInfo info = it->second;
        slots.erase(it);
        slots.emplace(to, info);
        return Status::success();
    }

    // The slot of page `id`, or -1.
    std::int32_t slotOf(int id) const {
        for (const auto& [slot, info] : slots)
            if (info.id == id)
                return slot;
        return -1;
    }

    // Fills every slot of every zone with a page of that zone's size, ids counting from 1.
    void occupy(const ZoneTable& table) {
        int id = 1;
        for (std::uint32_t k = 1; k < format::kZoneCount; ++k)
            for (std::uint32_t n = table.start[k]; n < table.end[k]; n += k)
                slots[static_cast<std::int32_t>(n)] = {id++, k};
    }
};

// The zone rules that must hold after every operation, and that every page sits in a slot of
// the zone of its size with every slot filled.
inline ::testing::AssertionResult zonesConsistent(const ZoneTable& table, const FakeMover& mover) {
    if (!mover.fault.empty())
        return ::testing::AssertionFailure() << mover.fault;
    if (table.start[0] != 0 || table.end[0] != 0)
        return ::testing::AssertionFailure() << "zone 0 used";
    std::size_t slotsInZones = 0;
    for (std::uint32_t k = 1; k < format::kZoneCount; ++k) {
        if (table.start[k] > table.end[k] || (table.end[k] - table.start[k]) % k != 0)
            return ::testing::AssertionFailure() << "zone " << k << " malformed";
        if (k + 1 < format::kZoneCount && table.end[k] > table.start[k + 1])
            return ::testing::AssertionFailure() << "zone " << k << " overlaps zone " << k + 1;
        slotsInZones += table.pageCount(k);
    }
    for (const auto& [slot, info] : mover.slots) {
        std::uint32_t units = 0;
        if (!table.zoneOf(slot, units))
            return ::testing::AssertionFailure()
                   << "page " << info.id << " at " << slot << " lies in no zone";
        if (units != info.units)
            return ::testing::AssertionFailure()
                   << "page " << info.id << " of " << info.units << " units in zone " << units;
    }
    if (slotsInZones != mover.slots.size())
        return ::testing::AssertionFailure()
               << slotsInZones << " slots but " << mover.slots.size() << " pages";
    return ::testing::AssertionSuccess();
}

// After compaction: every zone of at most one page starts at the end of the zone below, and no
// zone of several pages has room for one more page below it.
inline ::testing::AssertionResult compacted(const ZoneTable& table) {
    for (std::uint32_t i = 2; i < format::kZoneCount; ++i) {
        const std::uint32_t gap = table.start[i] - table.end[i - 1];
        if (table.pageCount(i) <= 1 ? gap != 0 : gap >= i)
            return ::testing::AssertionFailure() << "zone " << i << " left a gap of " << gap;
    }
    return ::testing::AssertionSuccess();
}

// Places a new page of k units the way the tree does: allocate, then put the page in the slot.
inline std::int32_t place(ZoneTable& table, FakeMover& mover, int id, std::uint32_t units) {
    std::int32_t slot = -1;
    const Status s = table.allocate(units, mover, slot);
    EXPECT_TRUE(s) << "allocate " << units << ": " << s.status;
    EXPECT_EQ(mover.slots.count(slot), 0u) << "slot " << slot << " handed out twice";
    mover.slots[slot] = {id, units};
    return slot;
}

// Takes a page out of its zone the way the tree does: it leaves its slot, then the slot is freed.
inline void removePage(ZoneTable& table, FakeMover& mover, std::int32_t slot) {
    const FakeMover::PageInfo info = mover.slots.at(slot);
    mover.slots.erase(slot);
    const Status s = table.release(info.units, slot, mover);
    EXPECT_TRUE(s) << "release " << slot << ": " << s.status;
}

} // namespace shv::storage::testing
