// Inserts through a hint on the last leaf must leave exactly the pages that inserts from the
// root leave, for any insertion order, and fail as they do.
#include "MemoryPageStore.h"
#include "storage/tree/EntryTree.h"
#include "storage/tree/TreeChecker.h"
#include "storage/tree/TreeStatus.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace shv::storage {
namespace {

using testing::MemoryPageStore;

Entry entryFor(std::uint32_t n, std::size_t valueLength) {
    // Big-endian numbers with a tail of varying length, so that keys sort by number and
    // differ in length; values of varying size move the split points around.
    Entry entry;
    for (int i = 3; i >= 0; --i) {
        entry.bytes.push_back(static_cast<std::uint8_t>((n >> (8 * i)) & 0xFF));
    }
    entry.bytes.insert(entry.bytes.end(), n % 5, std::uint8_t{'k'});
    entry.keyLength = static_cast<std::uint16_t>(entry.bytes.size());
    entry.bytes.insert(entry.bytes.end(), valueLength, static_cast<std::uint8_t>('a' + n % 26));
    return entry;
}

// Every page with its number, level, entries, children and size estimate.
void expectSamePages(const MemoryPageStore& expected, const MemoryPageStore& actual) {
    ASSERT_EQ(expected.rootNumber(), actual.rootNumber());
    ASSERT_EQ(expected.pages.size(), actual.pages.size());
    for (const auto& [number, page] : expected.pages) {
        const auto it = actual.pages.find(number);
        ASSERT_NE(it, actual.pages.end()) << "page " << number;
        const Page& other = it->second;
        EXPECT_EQ(page.level, other.level) << "page " << number;
        EXPECT_EQ(page.sizeEstimate, other.sizeEstimate) << "page " << number;
        EXPECT_EQ(page.children, other.children) << "page " << number;
        ASSERT_EQ(page.entries.size(), other.entries.size()) << "page " << number;
        for (std::size_t i = 0; i < page.entries.size(); ++i) {
            EXPECT_EQ(page.entries[i].bytes, other.entries[i].bytes) << "page " << number;
            EXPECT_EQ(page.entries[i].keyLength, other.entries[i].keyLength) << "page " << number;
        }
    }
}

// The hint after an insert describes what a descent finds: its low end leads to its leaf, and
// its high end is the smallest key of the next leaf (separators equal smallest keys).
void expectHintAsDescent(EntryTree& tree, const EntryTree::InsertHint& hint) {
    if (!hint.known) {
        return;
    }
    Page* page = nullptr;
    ASSERT_TRUE(tree.descend(hint.low, 0, page).ok());
    ASSERT_EQ(page->number, hint.leaf);
    if (hint.bounded) {
        ASSERT_TRUE(tree.descend(hint.high, 0, page).ok());
        ASSERT_NE(page->number, hint.leaf);
        ASSERT_FALSE(page->entries.empty());
        const Key first = page->entries.front().key();
        ASSERT_TRUE(std::equal(first.begin(), first.end(), hint.high.begin(), hint.high.end()));
    }
}

void expectSound(MemoryPageStore& store) {
    CheckReport report;
    checkTree(store, report);
    for (const std::string& problem : report.problems) {
        ADD_FAILURE() << problem;
    }
}

// Ranks 0 to count - 1 in the orders a build or a caller may use.
std::vector<std::uint32_t> ascending(std::uint32_t count) {
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    return order;
}

std::vector<std::uint32_t> descending(std::uint32_t count) {
    std::vector<std::uint32_t> order = ascending(count);
    std::reverse(order.begin(), order.end());
    return order;
}

// From the largest down in two passes: two of every three, then the rest between them.
std::vector<std::uint32_t> twoPasses(std::uint32_t count) {
    std::vector<std::uint32_t> order;
    for (const bool first : {true, false}) {
        for (std::uint32_t rank = 0; rank < count; ++rank) {
            if ((rank * 2 % 3 < 2) == first) {
                order.push_back(count - 1 - rank);
            }
        }
    }
    return order;
}

std::vector<std::uint32_t> shuffled(std::uint32_t count) {
    std::vector<std::uint32_t> order = ascending(count);
    std::shuffle(order.begin(), order.end(), std::mt19937(20261221));
    return order;
}

struct OrderCase {
    const char* name;
    std::vector<std::uint32_t> (*order)(std::uint32_t);
    std::size_t valueLength; // 0: varying with the rank
};

TEST(InsertNearTest, LeavesThePagesOfInsertsFromTheRootInEveryOrder) {
    const OrderCase cases[] = {
        {"ascending", ascending, 20},  {"descending", descending, 20},
        {"two passes", twoPasses, 20}, {"two passes, varying", twoPasses, 0},
        {"shuffled", shuffled, 0},     {"descending, long values", descending, 900},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPageStore fromRoot;
        MemoryPageStore near;
        EntryTree rootTree(fromRoot);
        EntryTree nearTree(near);
        EntryTree::InsertHint hint;
        for (const std::uint32_t rank : c.order(6000)) {
            const std::size_t length = c.valueLength != 0 ? c.valueLength : rank * 7 % 120;
            const Entry entry = entryFor(rank * 3, length);
            ASSERT_TRUE(rootTree.insert(entry).ok());
            ASSERT_TRUE(nearTree.insertNear(Entry(entry), hint).ok());
            expectHintAsDescent(nearTree, hint);
        }
        expectSamePages(fromRoot, near);
        expectSound(near);
    }
}

TEST(InsertNearTest, TheEntryAfterASplitGoesToTheHalfItBelongsTo) {
    // Each entry is followed by its next neighbour: after a split the neighbour lies just above
    // an entry that went to either half, often right at the cut.
    MemoryPageStore fromRoot;
    MemoryPageStore near;
    EntryTree rootTree(fromRoot);
    EntryTree nearTree(near);
    EntryTree::InsertHint hint;
    for (const std::uint32_t rank : shuffled(4000)) {
        for (const std::uint32_t n : {rank * 3, rank * 3 + 1}) {
            const Entry entry = entryFor(n, 40);
            ASSERT_TRUE(rootTree.insert(entry).ok());
            ASSERT_TRUE(nearTree.insertNear(Entry(entry), hint).ok());
            expectHintAsDescent(nearTree, hint);
        }
    }
    expectSamePages(fromRoot, near);
    expectSound(near);
}

TEST(InsertNearTest, RunsBetweenOtherChangesMatchInsertsFromTheRoot) {
    // Runs of inserts, each begun with a reset hint, into a tree that removes and replaces
    // change in between (a run ends where such a change comes, as the caller must do).
    MemoryPageStore fromRoot;
    MemoryPageStore near;
    EntryTree rootTree(fromRoot);
    EntryTree nearTree(near);
    EntryTree::InsertHint hint;
    std::mt19937 random(7);
    std::vector<bool> present(4000, false);
    for (int run = 0; run < 60; ++run) {
        hint.reset();
        const std::uint32_t start = static_cast<std::uint32_t>(random() % 4000);
        for (std::uint32_t n = start; n > 0 && n + 150 > start; --n) {
            if (present[n]) {
                continue;
            }
            const Entry entry = entryFor(n, random() % 200);
            ASSERT_TRUE(rootTree.insert(entry).ok());
            ASSERT_TRUE(nearTree.insertNear(Entry(entry), hint).ok());
            present[n] = true;
        }
        for (int removal = 0; removal < 40; ++removal) {
            const auto n = static_cast<std::uint32_t>(random() % 4000);
            if (!present[n]) {
                continue;
            }
            const Entry entry = entryFor(n, 0);
            ASSERT_TRUE(rootTree.remove(entry.key()).ok());
            ASSERT_TRUE(nearTree.remove(entry.key()).ok());
            present[n] = false;
        }
    }
    expectSamePages(fromRoot, near);
    expectSound(near);
}

TEST(InsertNearTest, PagesReadWithAnEstimateOffGetTheirOwnAsAnInsertGivesThem) {
    // Pages whose stored size estimate is off, as a file may hold them: the first insert into
    // each recomputes it, and the hint's running estimate starts from there.
    MemoryPageStore fromRoot;
    EntryTree rootTree(fromRoot);
    for (const std::uint32_t rank : shuffled(3000)) {
        ASSERT_TRUE(rootTree.insert(entryFor(rank * 4, rank % 50)).ok());
    }
    for (auto& [number, page] : fromRoot.pages) {
        page.sizeEstimate = static_cast<std::uint16_t>(page.sizeEstimate + 7);
    }
    MemoryPageStore near = fromRoot;
    EntryTree nearTree(near);
    EntryTree::InsertHint hint;
    for (const std::uint32_t rank : twoPasses(3000)) {
        const Entry entry = entryFor(rank * 4 + 1, 25);
        ASSERT_TRUE(rootTree.insert(entry).ok());
        ASSERT_TRUE(nearTree.insertNear(Entry(entry), hint).ok());
    }
    expectSamePages(fromRoot, near);
}

TEST(InsertNearTest, FailsAsInsertDoesAndChangesNothing) {
    MemoryPageStore store;
    EntryTree tree(store);
    EntryTree::InsertHint hint;
    for (const std::uint32_t rank : descending(500)) {
        ASSERT_TRUE(tree.insertNear(entryFor(rank * 2, 30), hint).ok());
    }
    const MemoryPageStore before = store;
    struct Case {
        const char* name;
        Entry entry;
        bool writeMode;
        int status;
    };
    Entry tooLong = entryFor(3, 0);
    tooLong.bytes.resize(20000, std::uint8_t{'x'});
    const Case cases[] = {
        // Right beside the last insert, where the hint's leaf is used, and far from it.
        {"duplicate of the last insert", entryFor(0, 30), true, status::kDuplicateKey},
        {"duplicate next to the last insert", entryFor(2, 30), true, status::kDuplicateKey},
        {"duplicate elsewhere", entryFor(998, 5), true, status::kDuplicateKey},
        {"too long", tooLong, true, status::kEntryTooLong},
        {"outside write mode", entryFor(5, 30), false, status::kInsertNotWriteMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.writeMode = c.writeMode;
        const Status s = tree.insertNear(Entry(c.entry), hint);
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.status, c.status);
        store.writeMode = true;
        expectSamePages(before, store);
    }
    // The hint still serves afterwards: the next entries go in as inserts from the root put
    // them.
    MemoryPageStore fromRoot = before;
    EntryTree rootTree(fromRoot);
    for (const std::uint32_t n : {1u, 7u, 5u, 3u}) {
        ASSERT_TRUE(tree.insertNear(entryFor(n, 30), hint).ok());
        ASSERT_TRUE(rootTree.insert(entryFor(n, 30)).ok());
    }
    expectSamePages(fromRoot, store);
}

} // namespace
} // namespace shv::storage
