/*
 * Pins down the byte form of index entries and of the search keys that go with them. A key starts
 * with the table id, most significant byte first, then the key's number and the value bytes; the
 * record id ends the key when duplicates are allowed and is the entry's value otherwise. Keys
 * compare byte by byte, and range bounds, positioning and lookup by value all rest on that order.
 * The duplicates flag given when reading an entry has to match the one it was made with.
 */
#include "storage/keys/KeyEntry.h"

#include "KeyTestSupport.h"
#include "storage/keys/KeySearch.h"

namespace shv::storage {
namespace {

using test::Bytes;
using test::bytesOf;

constexpr KeyAddress kAddress{0x01020304, 7};

TEST(KeyEntryTest, LayoutWithAndWithoutDuplicates) {
    const Bytes value{0xAA, 0xBB};
    const KeyEntry unique = makeKeyEntry(false, kAddress, value, 0x0A0B0C0D);
    EXPECT_EQ(unique.key, (Bytes{0x01, 0x02, 0x03, 0x04, 0x07, 0xAA, 0xBB}));
    EXPECT_EQ(unique.value, (Bytes{0x0A, 0x0B, 0x0C, 0x0D}));

    const KeyEntry duplicates = makeKeyEntry(true, kAddress, value, 0x0A0B0C0D);
    EXPECT_EQ(duplicates.key,
              (Bytes{0x01, 0x02, 0x03, 0x04, 0x07, 0xAA, 0xBB, 0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_TRUE(duplicates.value.empty());
}

TEST(KeyEntryTest, EntryFromARowCarriesItsKeyValue) {
    KeyDescription key;
    key.flags = keyflag::kDuplicates;
    key.components = {{0, FieldType::Long, 0, 4, false}};
    std::optional<KeyEntry> entry;
    ASSERT_TRUE(buildKeyEntry(key, Collation::programDefault(), false, kAddress,
                              test::rowBytes<std::int32_t>(-1), 2, entry));
    ASSERT_TRUE(entry);
    // The long is held most significant byte first with its sign bit flipped: -1 is FF FF FF FF
    // and becomes 7F FF FF FF, so that it sorts below zero. The last four bytes are record id 2.
    EXPECT_EQ(entry->key, (Bytes{1, 2, 3, 4, 7, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}));

    // The row has two bytes where the component needs four, so the build fails and the entry
    // passed in keeps its content.
    std::optional<KeyEntry> untouched{KeyEntry{{1}, {2}}};
    EXPECT_EQ(
        buildKeyEntry(key, Collation::programDefault(), false, kAddress, Bytes{1, 2}, 2, untouched)
            .error,
        error::kInvalidRecordDeclaration);
    EXPECT_EQ(untouched, (KeyEntry{{1}, {2}}));
}

TEST(KeyEntryTest, RecordIdAndValueComeBackFromEntries) {
    const Bytes value{0x10, 0x20, 0x30};
    for (const bool duplicates : {false, true}) {
        // Four different bytes with the top bit set, so a swapped byte order or a sign extension
        // would be caught.
        const KeyEntry entry = makeKeyEntry(duplicates, kAddress, value, 0xFEDCBA98);
        EXPECT_EQ(keyEntryRecordId(duplicates, entry.key, entry.value), 0xFEDCBA98u);
        const auto back = keyEntryValue(duplicates, entry.key);
        EXPECT_EQ(Bytes(back.begin(), back.end()), value);
    }
    // Entries of the wrong shape give nothing rather than reading past their bytes.
    EXPECT_FALSE(keyEntryRecordId(true, Bytes{1, 2, 3, 4, 5, 6, 7, 8}, {}));
    // With duplicates the key needs 5 address bytes and 4 of record id, and the entry's value must
    // be empty. Twelve bytes are enough, but the one-byte value rules this entry out.
    EXPECT_FALSE(keyEntryRecordId(true, Bytes(12, 0), Bytes{1}));
    // Without duplicates the value must be exactly the four bytes of the record id, and the key
    // must hold at least the five address bytes.
    EXPECT_FALSE(keyEntryRecordId(false, Bytes{1, 2, 3, 4, 5}, Bytes{1, 2, 3}));
    EXPECT_FALSE(keyEntryRecordId(false, Bytes{1, 2, 3}, Bytes{1, 2, 3, 4}));
    EXPECT_TRUE(keyEntryValue(true, Bytes{1, 2, 3, 4, 5, 6}).empty());
}

TEST(KeyEntryTest, RangeBoundsEncloseEveryEntryOfTheKeyAndNothingElse) {
    const Bytes start = keyRangeStart(kAddress);
    // The end is the address plus one, taken as one big-endian number, and is itself outside the
    // range.
    const Bytes end = keyRangeEnd(kAddress);
    EXPECT_EQ(start, (Bytes{1, 2, 3, 4, 7}));
    EXPECT_EQ(end, (Bytes{1, 2, 3, 4, 8}));
    const KeyEntry lowest = makeKeyEntry(true, kAddress, Bytes(3, 0x00), 0);
    const KeyEntry highest = makeKeyEntry(true, kAddress, Bytes(3, 0xFF), 0xFFFFFFFF);
    // A prefix sorts before any longer key, so the bare address lies below even an all-zero value
    // with record id 0.
    EXPECT_LT(start, lowest.key);
    EXPECT_LT(highest.key, end);
    EXPECT_TRUE(belongsToKey(lowest.key, kAddress));
    EXPECT_FALSE(belongsToKey(end, kAddress));
    EXPECT_FALSE(belongsToKey(Bytes{1, 2, 3}, kAddress));
    // The next key's entries and the table's data rows lie outside.
    EXPECT_FALSE(
        belongsToKey(makeKeyEntry(true, {kAddress.tableId, 8}, Bytes{0}, 1).key, kAddress));
    // The bound carries into the table id when the kind byte is at its top.
    EXPECT_EQ(keyRangeEnd({0x010203FF, 0xFF}), (Bytes{1, 2, 4, 0, 0}));
}

TEST(KeyEntryTest, PositioningKeysUseRecordIdZeroForwardAndAllOnesBackward) {
    const Bytes value{0x41, 0x42};
    EXPECT_EQ(forwardSearchKey(true, kAddress, value),
              (Bytes{1, 2, 3, 4, 7, 0x41, 0x42, 0, 0, 0, 0}));
    EXPECT_EQ(backwardSearchKey(true, kAddress, value),
              (Bytes{1, 2, 3, 4, 7, 0x41, 0x42, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Without duplicates the record id is not in the key part at all.
    EXPECT_EQ(forwardSearchKey(false, kAddress, value), (Bytes{1, 2, 3, 4, 7, 0x41, 0x42}));
    EXPECT_EQ(backwardSearchKey(false, kAddress, value), (Bytes{1, 2, 3, 4, 7, 0x41, 0x42}));
    EXPECT_EQ(keySearchKey(true, kAddress, value, 0x55),
              makeKeyEntry(true, kAddress, value, 0x55).key);

    // Every entry with that value lies between the forward and the backward key.
    const KeyEntry first = makeKeyEntry(true, kAddress, value, 1);
    const KeyEntry last = makeKeyEntry(true, kAddress, value, 0xFFFFFFFE);
    EXPECT_LT(forwardSearchKey(true, kAddress, value), first.key);
    EXPECT_LT(last.key, backwardSearchKey(true, kAddress, value));
}

TEST(KeyEntryTest, FindByValueMatchesOnlyEntriesWithExactlyThatValue) {
    const Bytes value{0x41, 0x42};
    const Bytes find = findByValueKey(kAddress, value);
    EXPECT_EQ(find, (Bytes{1, 2, 3, 4, 7, 0x41, 0x42}));
    EXPECT_EQ(find, makeKeyEntry(false, kAddress, value, 9).key); // exact key part, no duplicates

    // With duplicates the trailing record id is left out of the comparison, so the 9 does not
    // matter.
    EXPECT_TRUE(hasKeyValue(true, makeKeyEntry(true, kAddress, value, 9).key, find));
    EXPECT_FALSE(hasKeyValue(true, makeKeyEntry(true, kAddress, Bytes{0x41, 0x43}, 9).key, find));
    EXPECT_TRUE(hasKeyValue(false, makeKeyEntry(false, kAddress, value, 9).key, find));
    // A longer value that starts with the same bytes is another value.
    EXPECT_FALSE(
        hasKeyValue(false, makeKeyEntry(false, kAddress, Bytes{0x41, 0x42, 0}, 9).key, find));
}

} // namespace
} // namespace shv::storage
