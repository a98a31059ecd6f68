/*
 * Checks that a single walk over a table's bookkeeping entries gives the same result for each key
 * number as a separate lookup does. Both helpers run inside an operation of their own and fill a
 * vector indexed by key number, so a test can compare the two whole. The tests first alter the
 * stored entries through modify, then compare.
 */
#include "BuildTableFixture.h"

namespace shv::storage::test {
namespace {

class KeyBookkeepingTest : public BuildTableFixture {
protected:
    // Each key's value as the single lookup gives it: what the walk must agree with.
    std::vector<std::optional<BookkeepingValue>> lookedUpOneByOne(std::size_t keyCount) {
        std::vector<std::optional<BookkeepingValue>> values(keyCount);
        EXPECT_TRUE(file->beginOperation(false).ok());
        for (std::size_t k = 0; k < keyCount; ++k) {
            EXPECT_TRUE(
                findBookkeeping(file->tree(), tableId, static_cast<std::uint8_t>(k), values[k]));
        }
        EXPECT_TRUE(file->endOperation().ok());
        return values;
    }

    std::vector<std::optional<BookkeepingValue>> walked(std::size_t keyCount) {
        // No test stores {9, 9}, so a slot the walk leaves untouched shows up as a difference
        // instead of passing for an empty one.
        std::vector<std::optional<BookkeepingValue>> values(keyCount, BookkeepingValue{9, 9});
        EXPECT_TRUE(file->beginOperation(false).ok());
        const Status s = findKeyBookkeepings(file->tree(), tableId, values);
        EXPECT_TRUE(s.ok()) << describe(s);
        EXPECT_TRUE(file->endOperation().ok());
        return values;
    }

    Status insertEntry(Bytes key, Bytes value) {
        return file->tree().insert(makeEntry(key, value));
    }
};

TEST_F(KeyBookkeepingTest, OneWalkGivesWhatEachLookupGives) {
    createTable();
    const std::uint32_t otherTable = tableId + 1;
    modify([&] {
        EntryTree& tree = file->tree();
        Status s = writeBookkeeping(tree, tableId, 0, {5, 3});
        if (s) {
            s = writeBookkeeping(tree, tableId, 2, {7, 0});
        }
        // The neighbouring tables' entries must not be taken for this table's.
        if (s) {
            // Key 1 of this table is not written here, so a value taken from a neighbour would
            // show in slot 1 as 42 or 43.
            s = writeBookkeeping(tree, otherTable, 1, {42, 42});
        }
        if (s) {
            s = writeBookkeeping(tree, tableId - 1, 1, {43, 43});
        }
        return s;
    });
    // The counts cover an empty request, one that stops before key 2's entry, the exact key list,
    // and numbers beyond it.
    for (const std::size_t keyCount :
         {std::size_t{0}, std::size_t{1}, keys.size(), keys.size() + 3}) {
        SCOPED_TRACE(keyCount);
        EXPECT_EQ(walked(keyCount), lookedUpOneByOne(keyCount));
    }
    // Agreement alone would also hold if both ways were wrong alike; this ties the result to the
    // value written.
    EXPECT_EQ(walked(keys.size())[0], (BookkeepingValue{5, 3}));
}

TEST_F(KeyBookkeepingTest, DamagedOrMissingEntriesAreLeftEmptyAndTheWalkGoesOn) {
    createTable();
    ASSERT_GE(keys.size(), 3u);
    const Bytes first = bookkeepingKey({tableId, 0});
    Bytes longer = first; // shares the bookkeeping prefix but is no bookkeeping key
    longer.push_back(0x01);
    modify([&] {
        Status s = file->tree().remove(bookkeepingKey({tableId, 1}));
        if (s) {
            s = file->tree().put(makeEntry(bookkeepingKey({tableId, 2}), Bytes{1, 2, 3}));
        }
        if (s) {
            // Eight bytes make two words, so only the key's length can rule this entry out.
            s = insertEntry(longer, Bytes(8, 0xEE));
        }
        return s;
    });
    const std::vector<std::optional<BookkeepingValue>> values = walked(keys.size());
    EXPECT_EQ(values, lookedUpOneByOne(keys.size()));
    EXPECT_TRUE(values[0].has_value());
    EXPECT_FALSE(values[1].has_value()); // removed
    EXPECT_FALSE(values[2].has_value()); // not two words
    // An engaged zero value, unlike an empty slot, proves the walk got past the damage.
    for (std::size_t k = 3; k < keys.size(); ++k) {
        EXPECT_EQ(values[k], (BookkeepingValue{})) << k;
    }
}

} // namespace
} // namespace shv::storage::test
