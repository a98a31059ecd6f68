/*
 * Fixes the stored byte format of table entries by comparing what the key and value builders write
 * with literal bytes. Round trips then show that the parsers recover the original fields and
 * return no value for input of another kind or length. The last two tests compare built keys as
 * plain byte strings, because record order and the end of a prefix scan both depend on how numbers
 * are laid out inside a key.
 */
#include "storage/table/EntryKeys.h"

#include <gtest/gtest.h>

namespace shv::storage {
namespace {

using Bytes = EntryBytes;

TEST(EntryKeys, LayoutsByteForByte) {
    struct Case {
        const char* name;
        Bytes built;
        Bytes expected;
    };
    // Four different bytes, so a swapped or dropped byte of the table number shows up in the
    // comparison.
    const std::uint32_t table = 0x01020304;
    // Keys open with the table number, high byte first, then a kind byte. Record ids and memo
    // block numbers are also high byte first, but the definition block number is low byte first:
    // 0x0102 is stored as 02 01. The bookkeeping value is low byte first too. Changing either
    // order would make existing entries unreadable.
    const Case cases[] = {
        {"data row",
         dataRowKey({table, 0x0A0B0C0D}),
         {0x01, 0x02, 0x03, 0x04, 0xF3, 0x0A, 0x0B, 0x0C, 0x0D}},
        {"table bookkeeping", bookkeepingKey({table, 0xF3}), {0x01, 0x02, 0x03, 0x04, 0xF6, 0xF3}},
        {"key bookkeeping", bookkeepingKey({table, 7}), {0x01, 0x02, 0x03, 0x04, 0xF6, 0x07}},
        {"bookkeeping value",
         bookkeepingValue({0x11223344, 5}),
         {0x44, 0x33, 0x22, 0x11, 0x05, 0x00, 0x00, 0x00}},
        {"definition block",
         definitionBlockKey({table, 0x0102}),
         {0x01, 0x02, 0x03, 0x04, 0xFA, 0x02, 0x01}},
        {"collation", collationKey(table), {0x01, 0x02, 0x03, 0x04, 0xFB, 0x01}},
        {"memo block",
         memoBlockKey({table, 2, 3, 0x0102}),
         {0x01, 0x02, 0x03, 0x04, 0xFC, 0x00, 0x00, 0x00, 0x02, 0x03, 0x01, 0x02}},
        {"table name", tableNameKey("BOOKS"), {0xFE, 'B', 'O', 'O', 'K', 'S'}},
        {"table name value", tableNameValue(table), {0x01, 0x02, 0x03, 0x04}},
        {"transaction marker", transactionMarkerKey(), {0xFF}},
        {"table prefix", tablePrefix(table), {0x01, 0x02, 0x03, 0x04}},
        {"rows prefix", tableKindPrefix(table, 0xF3), {0x01, 0x02, 0x03, 0x04, 0xF3}},
        {"key prefix", tableKindPrefix(table, 0), {0x01, 0x02, 0x03, 0x04, 0x00}},
        {"memo prefix", memoPrefix(table, 2, 1), {1, 2, 3, 4, 0xFC, 0, 0, 0, 2, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
}

TEST(EntryKeys, ParsersReadBackWhatBuildersWriteAndRefuseOtherShapes) {
    const DataRowKey row{7, 0xFFFFFFFE};
    EXPECT_EQ(parseDataRowKey(dataRowKey(row)), row);
    const BookkeepingKey book{7, 239};
    EXPECT_EQ(parseBookkeepingKey(bookkeepingKey(book)), book);
    // The second count has its top bit set, so a signed conversion on the way would change it.
    const BookkeepingValue counts{3, 0x80000001};
    EXPECT_EQ(parseBookkeepingValue(bookkeepingValue(counts)), counts);
    const DefinitionBlockKey block{7, 513};
    EXPECT_EQ(parseDefinitionBlockKey(definitionBlockKey(block)), block);
    const MemoBlockKey memo{7, 9, 254, 65535};
    EXPECT_EQ(parseMemoBlockKey(memoBlockKey(memo)), memo);
    EXPECT_EQ(parseCollationKey(collationKey(7)), 7u);
    EXPECT_EQ(parseTableNameKey(tableNameKey("A B")), "A B");
    // 0xFDFFFFFF is the largest number whose first byte stays below FE and FF, the bytes that open
    // the table name key and the transaction marker.
    EXPECT_EQ(parseTableNameValue(tableNameValue(0xFDFFFFFF)), 0xFDFFFFFFu);

    // Wrong kind or length: not that entry.
    EXPECT_FALSE(parseDataRowKey(memoBlockKey(memo)));
    // The kind byte is right, but three record bytes follow it instead of four.
    EXPECT_FALSE(parseDataRowKey(Bytes{0, 0, 0, 7, 0xF3, 0, 0, 1}));
    EXPECT_FALSE(parseBookkeepingKey(collationKey(7)));
    EXPECT_FALSE(parseBookkeepingValue(Bytes(7, 0)));
    EXPECT_FALSE(parseDefinitionBlockKey(dataRowKey(row)));
    // The fifth byte is the memo kind FC, so the length alone rules this out: a memo block key has
    // 12 bytes.
    EXPECT_FALSE(parseMemoBlockKey(Bytes(11, 0xFC)));
    // Table and kind match a collation key; the last byte must be 01 as well.
    EXPECT_FALSE(parseCollationKey(Bytes{0, 0, 0, 7, 0xFB, 0x02}));
    EXPECT_FALSE(parseTableNameKey(Bytes{}));
    EXPECT_FALSE(parseTableNameKey(Bytes{0xFF}));
    EXPECT_FALSE(parseTableNameValue(Bytes{1, 2, 3}));
}

TEST(EntryKeys, CollationValueIsFlagThenTable) {
    CollationValue value;
    value.oem = true;
    value.collation[0] = 9;
    value.collation[kCollationBytes - 1] = 8;
    const Bytes bytes = collationValue(value);
    // One flag byte and 1152 table bytes; the last table byte therefore lands at index 1152.
    ASSERT_EQ(bytes.size(), 1153u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 9);
    EXPECT_EQ(bytes[1152], 8);
    EXPECT_EQ(parseCollationValue(bytes), value);
    Bytes other = bytes;
    other[0] = 0;
    EXPECT_FALSE(parseCollationValue(other)->oem);
    other.pop_back();
    EXPECT_FALSE(parseCollationValue(other));
}

TEST(EntryKeys, RecordIdsSortAsStoredBytes) {
    // The ids end in 00 00 00 FF and 00 00 01 00. Stored low byte first they would compare as FF
    // against 00 and sort the wrong way round.
    EXPECT_LT(dataRowKey({1, 0xFF}), dataRowKey({1, 0x100}));
    EXPECT_LT(memoBlockKey({1, 2, 0, 255}), memoBlockKey({1, 2, 0, 256}));
}

TEST(EntryKeys, PrefixPlusOneBoundsTheRange) {
    struct Case {
        Bytes prefix;
        std::optional<Bytes> bound;
    };
    // The prefix counts up like a big-endian number of fixed length. 05 FF carries into 06 00 and
    // keeps its length, while a prefix of nothing but FF bytes, or an empty one, has no upper
    // bound.
    const Case cases[] = {
        {{0, 0, 0, 5}, Bytes{0, 0, 0, 6}},
        {{0, 0, 0, 5, 0xF3}, Bytes{0, 0, 0, 5, 0xF4}},
        {{0, 0, 0, 5, 0xFF}, Bytes{0, 0, 0, 6, 0x00}},
        {{0, 0xFF, 0xFF, 0xFF}, Bytes{1, 0, 0, 0}},
        {{0xFF, 0xFF}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prefixPlusOne(c.prefix), c.bound);

    const Bytes prefix = tableKindPrefix(5, entrykind::kDataRow);
    EXPECT_LT(prefix, dataRowKey({5, 0}));
    // Even the highest record id sorts below 00 00 00 05 F4, so the bound can serve as the
    // exclusive end of a scan over the rows.
    EXPECT_LT(dataRowKey({5, 0xFFFFFFFF}), *prefixPlusOne(prefix));
}

} // namespace
} // namespace shv::storage
