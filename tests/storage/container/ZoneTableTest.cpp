/*
 * Checks how a ZoneTable divides a file among pages of 1 to 59 units: size k owns the units from
 * start[k] up to but not including end[k], zones lie in order of size, and a slot is named by its
 * first unit. The tests run one operation at a time on a table and a FakeMover, then compare
 * zones, recorded moves and returned slots with figures worked out by hand. The table changes only
 * its bounds and the mover only its pages, so zonesConsistent can check one against the other. For
 * that to hold, a page must be entered in its slot after allocate and taken out before release, as
 * place and removePage do.
 */
#include "storage/container/ZoneTable.h"

#include "ZoneFixture.h"
#include "storage/container/FileHeader.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace shv::storage {
namespace {

using testing::compacted;
using testing::FakeMover;
using testing::place;
using testing::removePage;
using testing::zonesConsistent;
using Moves = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Serves both as input to tableOf and as the expected bounds of a zone.
struct Zone {
    std::uint32_t k, start, end;
};

// A table from the listed zones; every other zone is empty at the end of the zone below it.
ZoneTable tableOf(std::initializer_list<Zone> zones) {
    ZoneTable t;
    for (const Zone& z : zones) {
        t.start[z.k] = z.start;
        t.end[z.k] = z.end;
    }
    std::set<std::uint32_t> given;
    for (const Zone& z : zones)
        given.insert(z.k);
    // The listed zones must be in place before this loop, and it must run upwards, because an
    // empty zone copies the end of the zone below. With zones 1 (0 to 1) and 3 (3 to 9) listed,
    // zone 2 becomes 1 to 1 and the zones from 4 on become 9 to 9.
    for (std::uint32_t k = 1; k < format::kZoneCount; ++k)
        if (given.count(k) == 0)
            t.start[k] = t.end[k] = t.end[k - 1];
    return t;
}

void expectZone(const ZoneTable& t, std::uint32_t k, std::uint32_t start, std::uint32_t end) {
    EXPECT_EQ(t.start[k], start) << "zone " << k;
    EXPECT_EQ(t.end[k], end) << "zone " << k;
}

TEST(ZoneTable, FirstPageOfANewFileGoesToPageZero) {
    for (std::uint32_t k = 1; k <= format::kMaxPageUnits; ++k) {
        ZoneTable t;
        FakeMover mover;
        EXPECT_EQ(place(t, mover, 1, k), 0) << k;
        EXPECT_TRUE(mover.moves.empty()) << k;
        // Zones below the page's size stay empty at 0, while those above become empty at its end.
        // A later page of another size thus opens its zone on the right side of this one.
        for (std::uint32_t z = 0; z < k; ++z)
            expectZone(t, z, 0, 0);
        expectZone(t, k, 0, k);
        for (std::uint32_t z = k + 1; z < format::kZoneCount; ++z)
            expectZone(t, z, k, k);
        // A unit is 256 bytes and 512 bytes come on top, so a file with one page of 3 units ends
        // at 1280.
        EXPECT_EQ(t.logicalEnd(), k * 256u + 512);
        ASSERT_TRUE(zonesConsistent(t, mover)) << k;
        const ZoneTable before = t;
        ASSERT_TRUE(t.compact(mover));
        EXPECT_EQ(t, before) << k;
        EXPECT_TRUE(mover.moves.empty()) << k;
    }
}

TEST(ZoneTable, AllocationGrowsZonesAboveAndMovesPagesOutOfTheWay) {
    ZoneTable t;
    FakeMover m;
    EXPECT_EQ(place(t, m, 'A', 1), 0);
    EXPECT_EQ(place(t, m, 'B', 2), 1); // zone 2 opens above zone 1
    expectZone(t, 2, 1, 3);
    expectZone(t, 3, 3, 3);
    EXPECT_TRUE(m.moves.empty());

    // Zone 1 grows: zone 2's single page moves up by one unit.
    EXPECT_EQ(place(t, m, 'C', 1), 1);
    // A zone with a single page can move by any number of units, here by one, since no other slot
    // has to stay aligned with it.
    EXPECT_EQ(m.moves, (Moves{{1, 2}}));
    expectZone(t, 1, 0, 2);
    expectZone(t, 2, 2, 4);
    expectZone(t, 59, 4, 4);

    EXPECT_EQ(place(t, m, 'D', 2), 4);
    expectZone(t, 2, 2, 6);
    expectZone(t, 3, 6, 6);

    // Zone 1 grows again: zone 2 holds two pages, so its first page moves to its end.
    m.moves.clear();
    EXPECT_EQ(place(t, m, 'E', 1), 2);
    EXPECT_EQ(m.moves, (Moves{{2, 6}}));
    // Zone 1 needs one unit, but a zone of several pages gives way by a whole slot. Zone 2 gives
    // up units 2 and 3, zone 1 takes unit 2, and unit 3 stays free.
    expectZone(t, 1, 0, 3);
    expectZone(t, 2, 4, 8);
    expectZone(t, 3, 8, 8);
    EXPECT_EQ(m.slotOf('B'), 6);
    EXPECT_EQ(m.slotOf('D'), 4);
    ASSERT_TRUE(zonesConsistent(t, m));

    // One free unit below zone 2 is less than a page: compaction leaves it.
    m.moves.clear();
    const ZoneTable before = t;
    ASSERT_TRUE(t.compact(m));
    EXPECT_EQ(t, before);
    EXPECT_TRUE(m.moves.empty());
}

TEST(ZoneTable, AllocationUsesRoomBelowFirst) {
    // The zones lower and zone are the bounds expected afterwards for the zone below and for the
    // zone that received the page.
    struct Case {
        const char* name;
        ZoneTable table;
        std::uint32_t units;
        std::int32_t slot;
        Moves moves;
        Zone lower, zone;
    };
    // In the second case zone 2 has four free units below it, so both its pages move down by four,
    // the upper one first. That frees units 5 to 8, and zone 3 takes 6 to 8. In the third case
    // three free units let zone 2 slide by one page only, which frees two units where three are
    // needed. The expected empty move list shows that this is settled before any page moves.
    const std::vector<Case> cases{
        {"free units right below",
         tableOf({{1, 0, 1}, {2, 1, 3}, {3, 6, 9}}),
         3,
         3,
         {},
         {2, 1, 3},
         {3, 3, 9}},
        {"zone below slides down into free units",
         tableOf({{1, 0, 1}, {2, 5, 9}, {3, 9, 12}}),
         3,
         6,
         {{7, 3}, {5, 1}},
         {2, 1, 5},
         {3, 6, 12}},
        {"not enough below: grows above",
         tableOf({{1, 0, 1}, {2, 4, 8}, {3, 8, 11}}),
         3,
         11,
         {},
         {2, 4, 8},
         {3, 8, 14}},
    };
    for (const Case& c : cases) {
        ZoneTable t = c.table;
        FakeMover m;
        m.occupy(t);
        std::int32_t slot = -1;
        ASSERT_TRUE(t.allocate(c.units, m, slot)) << c.name;
        // The new page must be entered by hand, as allocate only returns the slot. Otherwise
        // zonesConsistent would count one slot more than there are pages.
        m.slots[slot] = {999, c.units};
        EXPECT_EQ(slot, c.slot) << c.name;
        EXPECT_EQ(m.moves, c.moves) << c.name;
        expectZone(t, c.lower.k, c.lower.start, c.lower.end);
        expectZone(t, c.zone.k, c.zone.start, c.zone.end);
        EXPECT_TRUE(zonesConsistent(t, m)) << c.name;
    }
}

TEST(ZoneTable, ReleaseMovesTheZonesLastPageIntoTheFreedSlot) {
    struct Case {
        const char* name;
        std::int32_t slot;
        Moves moves;
        std::uint32_t end;
    };
    const std::vector<Case> cases{
        {"first of three", 2, {{8, 2}}, 8},
        {"middle", 5, {{8, 5}}, 8},
        {"last", 8, {}, 8},
    };
    for (const Case& c : cases) {
        // Zone 3 has its slots at 2, 5 and 8. Whichever is freed, the zone shrinks from its end to
        // 8, so the page at 8 must fill the hole unless it is the one removed.
        ZoneTable t = tableOf({{1, 0, 2}, {3, 2, 11}});
        FakeMover m;
        m.occupy(t);
        // The id is read before the removal because the page may sit in another slot afterwards.
        const int lastId = m.slots.at(8).id;
        removePage(t, m, c.slot);
        EXPECT_EQ(m.moves, c.moves) << c.name;
        expectZone(t, 3, 2, c.end);
        if (c.slot != 8) {
            EXPECT_EQ(m.slotOf(lastId), c.slot) << c.name;
        }
        EXPECT_TRUE(zonesConsistent(t, m)) << c.name;
    }
    ZoneTable only = tableOf({{4, 0, 4}});
    FakeMover m;
    m.occupy(only);
    removePage(only, m, 0);
    expectZone(only, 4, 0, 0);
    // tableOf put the empty zones above at unit 4, yet the end must fall back to the bare 512
    // bytes: empty zones must not hold it up.
    EXPECT_EQ(only.logicalEnd(), 512u);
}

TEST(ZoneTable, PageShrinkingFromThreeUnitsToTwo) {
    ZoneTable t;
    FakeMover m;
    place(t, m, 'P', 3);
    place(t, m, 'Q', 3);
    place(t, m, 'R', 2);
    // R's zone opened above zone 2 by moving P to the end of zone 3.
    EXPECT_EQ(m.moves, (Moves{{0, 6}}));
    // Zone 3 gave up three units and zone 2 took two, so unit 2 stays free. This is why a second
    // page of two units later lacks only one.
    expectZone(t, 2, 0, 2);
    expectZone(t, 3, 3, 9);
    ASSERT_EQ(m.slotOf('Q'), 3);
    ASSERT_EQ(m.slotOf('P'), 6);

    // Q shrinks to two units: it leaves zone 3 (P fills its slot), then gets a slot in zone 2
    // (P, now alone in zone 3, moves up by the one unit missing).
    m.moves.clear();
    removePage(t, m, 3);
    EXPECT_EQ(m.moves, (Moves{{6, 3}}));
    expectZone(t, 3, 3, 6);
    EXPECT_EQ(place(t, m, 'Q', 2), 2);
    // The list was not cleared after the removal, so it begins with that move.
    EXPECT_EQ(m.moves, (Moves{{6, 3}, {3, 4}}));
    expectZone(t, 2, 0, 4);
    expectZone(t, 3, 4, 7);
    ASSERT_TRUE(zonesConsistent(t, m));

    m.moves.clear();
    ASSERT_TRUE(t.compact(m));
    EXPECT_TRUE(m.moves.empty());
    expectZone(t, 4, 7, 7);
    EXPECT_EQ(t.logicalEnd(), 7u * 256 + 512);
    EXPECT_TRUE(compacted(t));
}

TEST(ZoneTable, Compaction) {
    struct Case {
        const char* name;
        ZoneTable table;
        Moves moves;
        std::vector<Zone> after;
    };
    ZoneTable spread = tableOf({{1, 0, 1}, {2, 1, 3}, {5, 10, 15}, {59, 20, 79}});
    spread.start[3] = spread.end[3] = 4; // empty zones anywhere between their neighbours
    spread.start[4] = spread.end[4] = 6;
    // The empty zones 6 to 58 are spread over units 15, 16 and 17 in ascending order, which keeps
    // the table valid between zone 5, ending at 15, and zone 59, starting at 20.
    for (std::uint32_t k = 6; k < 59; ++k)
        spread.start[k] = spread.end[k] = 15 + (k - 6) / 20;
    // In the first case the gap of four units takes two pages of zone 2, so the pages at 9 and 7
    // move down while the one at 5 stays, and the zone runs from 1 to 7. In the second, the single
    // pages of 5 and 59 units move by 7 and 12 units, distances that are no multiple of their
    // size.
    const std::vector<Case> cases{
        {"several pages slide down while a page fits below",
         tableOf({{1, 0, 1}, {2, 5, 11}}),
         {{9, 3}, {7, 1}},
         {{2, 1, 7}, {3, 7, 7}, {59, 7, 7}}},
        {"single pages and empty zones close up",
         spread,
         {{10, 3}, {20, 8}},
         {{2, 1, 3}, {3, 3, 3}, {4, 3, 3}, {5, 3, 8}, {6, 8, 8}, {58, 8, 8}, {59, 8, 67}}},
        {"zone 1 is never compacted", tableOf({{1, 2, 4}, {2, 4, 6}}), {}, {{1, 2, 4}, {2, 4, 6}}},
        {"a gap smaller than a page stays",
         tableOf({{1, 0, 1}, {3, 3, 9}}),
         {},
         {{2, 1, 1}, {3, 3, 9}, {4, 9, 9}}},
    };
    for (const Case& c : cases) {
        ZoneTable t = c.table;
        FakeMover m;
        m.occupy(t);
        // Checks the hand-made table first, so that a mistake in a case is not taken for a fault
        // of compact.
        ASSERT_TRUE(zonesConsistent(t, m)) << c.name;
        ASSERT_TRUE(t.compact(m)) << c.name;
        EXPECT_EQ(m.moves, c.moves) << c.name;
        for (const Zone& z : c.after)
            expectZone(t, z.k, z.start, z.end);
        EXPECT_TRUE(zonesConsistent(t, m)) << c.name;
        EXPECT_TRUE(compacted(t)) << c.name;
    }
}

TEST(ZoneTable, ZoneOfFindsSlotsOnly) {
    const ZoneTable t = tableOf({{1, 0, 2}, {3, 4, 10}});
    struct Case {
        std::int32_t page;
        std::uint32_t units; // 0: status 1735
    };
    // Zone 3 has slots at 4 and 7 only. Units 5 and 9 lie inside its pages, 10 is already past its
    // end, and 2 and 3 lie in the gap, so none of them names a page.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 0}, Case{3, 0}, Case{4, 3}, Case{5, 0},
                          Case{7, 3}, Case{9, 0}, Case{10, 0}, Case{-1, 0}, Case{1000000, 0}}) {
        // No page has 77 units, so finding the value unchanged proves that a failed lookup does
        // not write its result.
        std::uint32_t units = 77;
        const Status s = t.zoneOf(c.page, units);
        if (c.units == 0) {
            EXPECT_EQ(s, Status::corrupt(1735)) << c.page;
            EXPECT_EQ(units, 77u) << c.page;
        } else {
            EXPECT_TRUE(s) << c.page;
            EXPECT_EQ(units, c.units) << c.page;
        }
    }
}

TEST(ZoneTable, InconsistentTablesAreRefusedBeforeAnyMove) {
    struct Case {
        const char* name;
        ZoneTable table;
    };
    ZoneTable backwards = tableOf({{1, 0, 2}, {3, 4, 10}});
    backwards.start[3] = 13; // start above end
    ZoneTable overlapping = tableOf({{1, 0, 2}, {3, 4, 10}});
    overlapping.end[1] = 5;
    ZoneTable partial = tableOf({{1, 0, 2}, {3, 4, 11}}); // 7 units in zone 3
    ZoneTable huge = tableOf({{59, 0, 59}});
    // The zone is empty, so its length is valid and only its position is out of range: 0xFFFFFFF0
    // units of 256 bytes cannot be addressed with 32 bits.
    huge.start[59] = huge.end[59] = 0xFFFFFFF0u;
    for (const Case& c : {Case{"start above end", backwards}, Case{"zones overlap", overlapping},
                          Case{"part of a slot", partial}, Case{"beyond 4 GiB", huge}}) {
        ZoneTable t = c.table;
        FakeMover m;
        std::int32_t slot = -1;
        // One table can serve all five calls because each must refuse it without changing it. Even
        // release of the sound slot 0 in zone 1 is refused, since the whole table is checked and
        // not just the zone concerned.
        EXPECT_EQ(t.check(), Status::corrupt(1735)) << c.name;
        EXPECT_EQ(t.allocate(2, m, slot), Status::corrupt(1735)) << c.name;
        EXPECT_EQ(t.release(1, 0, m), Status::corrupt(1735)) << c.name;
        EXPECT_EQ(t.compact(m), Status::corrupt(1735)) << c.name;
        EXPECT_EQ(t.makeRoomAbove(1, 1, m), Status::corrupt(1735)) << c.name;
        EXPECT_EQ(t, c.table) << c.name;
        EXPECT_TRUE(m.moves.empty()) << c.name;
    }
}

TEST(ZoneTable, DamagedTableStillFindsThePagesThatLieInAZone) {
    ZoneTable t = tableOf({{1, 0, 2}, {3, 4, 10}});
    t.start[2] = 9; // zone 2 runs backwards and overlaps zone 3
    t.end[2] = 3;
    std::uint32_t units = 0;
    // Unlike the operations that move pages, zoneOf does not require a consistent table. Pages 1
    // and 7 are still found, and the backwards zone 2 claims no unit, not even 3 or 2.
    ASSERT_TRUE(t.zoneOf(1, units));
    EXPECT_EQ(units, 1u);
    ASSERT_TRUE(t.zoneOf(7, units));
    EXPECT_EQ(units, 3u);
    EXPECT_EQ(t.zoneOf(3, units), Status::corrupt(1735));
    EXPECT_EQ(t.zoneOf(2, units), Status::corrupt(1735));
}

TEST(ZoneTable, ReleaseOfASlotOutsideTheZoneIsRefused) {
    const ZoneTable original = tableOf({{1, 0, 2}, {3, 4, 10}});
    struct Case {
        std::uint32_t units;
        std::int32_t slot;
    };
    // In turn: a unit inside a page, the end of the zone, a slot that belongs to another size, a
    // zone without pages, and a negative slot.
    for (const Case& c : {Case{3, 5}, Case{3, 10}, Case{1, 4}, Case{2, 0}, Case{3, -3}}) {
        ZoneTable t = original;
        FakeMover m;
        EXPECT_EQ(t.release(c.units, c.slot, m), Status::corrupt(1735)) << c.slot;
        EXPECT_EQ(t, original);
        EXPECT_TRUE(m.moves.empty());
    }
}

TEST(ZoneTable, ShiftLargerThanThePageSizeIs1781) {
    ZoneTable t = tableOf({{2, 0, 2}});
    FakeMover m;
    // A zone may ask for at most its own page size, so 3 units above zone 2 are refused while 2
    // are granted further down.
    EXPECT_EQ(t.makeRoomAbove(2, 3, m), Status::corrupt(1781));
    EXPECT_EQ(t.makeRoomAbove(59, 60, m), Status::corrupt(1781));
    EXPECT_TRUE(t.makeRoomAbove(59, 59, m)); // nothing lies above zone 59
    EXPECT_TRUE(t.makeRoomAbove(2, 2, m));
    // makeRoomAbove only clears the space. Zone 2 keeps its end at 2, and the empty zone 3 moves
    // from 2 to 4.
    expectZone(t, 2, 0, 2);
    expectZone(t, 3, 4, 4);
}

TEST(ZoneTable, MakeRoomBelowCannotMoveZoneOne) {
    ZoneTable t = tableOf({{1, 0, 1}, {2, 1, 3}});
    FakeMover m;
    m.occupy(t);
    // The status starts as a failure so that the check below proves the call has set it. Finding
    // no room is an ordinary answer: the result is false while the status is success.
    Status s = Status::corrupt(1);
    EXPECT_FALSE(t.makeRoomBelow(0, 1, m, s));
    EXPECT_TRUE(s);
    EXPECT_FALSE(t.makeRoomBelow(1, 1, m, s));
    EXPECT_TRUE(s);
    EXPECT_TRUE(m.moves.empty());
}

TEST(ZoneTable, ZoneSizesOutOfRangeAndAFullFileAreRefused) {
    ZoneTable t;
    FakeMover m;
    std::int32_t slot = -1;
    EXPECT_EQ(t.allocate(0, m, slot), Status::corrupt(1678));
    EXPECT_EQ(t.allocate(60, m, slot), Status::corrupt(1678));
    // The end is rounded down to a multiple of 59 so that the table passes check. There is then no
    // room to move a page of zone 59 up. The mover holds no pages, so an attempted move would
    // return its own status 1 and not 1678.
    ZoneTable full = tableOf({{59, 0, format::kMaxUnitEnd - format::kMaxUnitEnd % 59}});
    EXPECT_TRUE(full.check());
    EXPECT_EQ(full.allocate(1, m, slot), Status::corrupt(1678));
    EXPECT_EQ(slot, -1);
}

TEST(ZoneTable, AFailedMoveIsReturned) {
    ZoneTable t;
    FakeMover m;
    place(t, m, 'A', 1);
    place(t, m, 'B', 2);
    // Placing A and B needed no move, so the next one has index 0.
    m.failAtMove = 0; // the move of B that growing zone 1 needs
    std::int32_t slot = -1;
    EXPECT_EQ(t.allocate(1, m, slot), Status::failure(error::kAccessDenied));
    EXPECT_EQ(slot, -1);
    // The page stayed where it was, so zone 1 must not have grown either, or the table and the
    // mover would disagree.
    EXPECT_TRUE(zonesConsistent(t, m));
}

TEST(ZoneTable, HeaderConversion) {
    FileHeader h;
    // Every bound gets a different value, so a swapped or shifted zone would show. The zones are
    // not valid ones (zone 2 is one unit long), so the conversion must copy them unchecked.
    for (std::uint32_t k = 1; k < format::kZoneCount; ++k) {
        h.zoneStart[k] = 3 * k;
        h.zoneEnd[k] = 3 * k + 1;
    }
    const ZoneTable t = ZoneTable::fromHeader(h);
    EXPECT_EQ(t.start, h.zoneStart);
    EXPECT_EQ(t.end, h.zoneEnd);
    FileHeader other;
    t.toHeader(other);
    EXPECT_EQ(other.zoneStart, h.zoneStart);
    EXPECT_EQ(other.zoneEnd, h.zoneEnd);
    EXPECT_EQ(other.logicalEnd(), t.logicalEnd());
}

// Random placements, removals, size changes and compactions: after every step each page sits in
// a slot of its own zone, every slot holds one page and the zone rules hold.
TEST(ZoneTable, RandomWorkKeepsEveryPage) {
    std::mt19937 rng(1735);
    ZoneTable t;
    FakeMover m;
    std::set<int> ids;
    int nextId = 1;
    const std::uint32_t sizes[] = {1, 1, 2, 3, 3, 4, 7, 12, 30, 59};
    const auto randomSize = [&] {
        // A quarter of the sizes are drawn evenly from 1 to 59. The rest come from the list, whose
        // repeated small sizes produce zones with many pages.
        return rng() % 4 == 0 ? 1 + static_cast<std::uint32_t>(rng() % 59) : sizes[rng() % 10];
    };
    const auto randomSlot = [&] {
        // At least one page must exist, or the remainder would divide by zero. The step loop
        // ensures this by always placing a page when there is none.
        auto it = m.slots.begin();
        std::advance(it, static_cast<long>(rng() % m.slots.size()));
        return it->first;
    };
    for (int step = 0; step < 4000; ++step) {
        const auto op = rng() % 20;
        // Out of 20 draws, 9 place a page, 5 remove one, 4 resize one and 2 compact. Placing
        // outweighs removing, so the table tends to fill up.
        if (m.slots.empty() || op < 9) {
            place(t, m, nextId, randomSize());
            ids.insert(nextId++);
        } else if (op < 14) {
            const std::int32_t slot = randomSlot();
            // The id must be read before the removal, after which the slot may be gone or hold the
            // page that filled it.
            ids.erase(m.slots.at(slot).id);
            removePage(t, m, slot);
        } else if (op < 18) {
            // A page changes size: out of its zone, then into the zone of its new size.
            const std::int32_t slot = randomSlot();
            const int id = m.slots.at(slot).id;
            removePage(t, m, slot);
            place(t, m, id, randomSize());
        } else {
            ASSERT_TRUE(t.compact(m));
            // Asserted only here, because the other operations may leave gaps of a page or more.
            ASSERT_TRUE(compacted(t)) << step;
        }
        ASSERT_TRUE(zonesConsistent(t, m)) << "step " << step;
        // Comparing ids catches a lost or exchanged page even when the number of pages still
        // matches the number of slots.
        std::set<int> present;
        for (const auto& [slot, info] : m.slots)
            present.insert(info.id);
        ASSERT_EQ(present, ids) << step;
    }
}

} // namespace
} // namespace shv::storage
