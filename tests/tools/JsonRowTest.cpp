/*
 * Checks how the raw bytes of a row become one JSON object. The row tests describe a layout by
 * hand with field(), fill a byte buffer through the storage write functions, and compare the
 * complete text from jsonRow, so key order and punctuation count as well as values. Offsets stand
 * once in the layout and again in the writes, and the two must be changed together. String
 * escaping is also tested directly, through appendJsonString.
 */
#include "tools/shv/JsonRow.h"

#include "storage/table/RowFields.h"
#include "tools/shv/JsonText.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace shv::tool {
namespace {

using storage::FieldDeclaration;
using storage::FieldType;

// The size covers all elements together, and the size of one is derived from it: T:LIST has 12
// bytes and 3 elements, so 4 each. The division drops a remainder, so size should be a multiple of
// elements, which must not be zero.
FieldDeclaration field(FieldType type, std::uint16_t offset, std::string label, std::uint16_t size,
                       std::uint16_t elements = 1, std::uint8_t places = 0) {
    FieldDeclaration declared;
    declared.type = type;
    declared.offset = offset;
    declared.label = std::move(label);
    declared.elements = elements;
    declared.totalSize = size;
    declared.elementSize = static_cast<std::uint16_t>(size / elements);
    declared.places = places;
    return declared;
}

std::string escaped(std::string_view utf8) {
    std::string out;
    appendJsonString(out, utf8);
    return out;
}

TEST(JsonTextTest, EscapesQuotesBackslashesAndControls) {
    EXPECT_EQ(escaped(""), "\"\"");
    EXPECT_EQ(escaped("say \"hi\"\\"), "\"say \\\"hi\\\"\\\\\"");
    EXPECT_EQ(escaped("a\nb\rc"), "\"a\\nb\\rc\"");
    EXPECT_EQ(escaped(std::string("\0\x01\t\x1F\x7F\b\f", 7)),
              "\"\\u0000\\u0001\\u0009\\u001F\\u007F\\u0008\\u000C\"");
    EXPECT_EQ(escaped("caf\xC3\xA9 /"), "\"caf\xC3\xA9 /\"") << "UTF-8 and '/' stay";
}

// A layout with one field of every kind a stored definition can describe.
TEST(JsonRowTest, EveryFieldTypeHasItsJsonForm) {
    storage::TableDeclaration layout;
    // The last field starts at 78 and takes 2 bytes, which makes 80; the row buffer below has the
    // same length.
    layout.recordLength = 80;
    layout.fields = {
        field(FieldType::String, 0, "T:NAME", 10),
        field(FieldType::Byte, 10, "T:BYTE", 1),
        field(FieldType::Short, 11, "T:SHORT", 2),
        field(FieldType::UShort, 13, "T:USHORT", 2),
        field(FieldType::Long, 15, "T:LONG", 4),
        field(FieldType::ULong, 19, "T:ULONG", 4),
        field(FieldType::Date, 23, "T:DATE", 4),
        field(FieldType::Time, 27, "T:TIME", 4),
        field(FieldType::Decimal, 31, "T:PRICE", 4, 1, 2),
        field(FieldType::Decimal, 35, "T:LOSS", 4, 1, 2),
        field(FieldType::Decimal, 39, "T:NONE", 4, 1, 2),
        field(FieldType::Group, 43, "T:PAIR", 8),
        field(FieldType::Long, 43, "T:FIRST", 4),
        field(FieldType::Long, 47, "T:SECOND", 4),
        field(FieldType::Long, 51, "T:LIST", 12, 3),
        field(FieldType::CString, 63, "T:C", 6),
        field(FieldType::PString, 69, "T:P", 5),
        field(FieldType::SReal, 74, "T:HALF", 4),
        field(FieldType::Any, 78, "T:RAW", 2), // an overlay type without a JSON form
    };

    std::vector<std::uint8_t> row(80, 0);
    // The text fills all 10 bytes. The single byte E9 comes out as the UTF-8 pair C3 A9, and the
    // two blanks at the end are dropped while the inner one stays.
    ASSERT_TRUE(storage::writeString(row, 0, 10, "Caf\xE9 \"x\"  "));
    ASSERT_TRUE(storage::writeByte(row, 10, 200));
    ASSERT_TRUE(storage::writeShort(row, 11, -2));
    ASSERT_TRUE(storage::writeUShort(row, 13, 65535));
    ASSERT_TRUE(storage::writeLong(row, 15, std::numeric_limits<std::int32_t>::min()));
    // This value is above the signed 32-bit maximum, so reading the field as signed would print
    // -294967296.
    ASSERT_TRUE(storage::writeULong(row, 19, 4000000000u));
    ASSERT_TRUE(storage::writeDate(row, 23, 82000));
    ASSERT_TRUE(storage::writeTime(row, 27, 1));
    // Decimals are written as whole digits and the layout's places set the point: 1250 with 2
    // places gives "12.50". The result is a JSON string, which keeps the final zero.
    ASSERT_TRUE(storage::writeDecimal(row, 31, 4, 1250));
    ASSERT_TRUE(storage::writeDecimal(row, 35, 4, -300));
    ASSERT_TRUE(storage::writeDecimal(row, 39, 4, 0));
    // These two longs lie inside the 8 bytes of T:PAIR. The group gets no key of its own; its
    // bytes appear only through T:FIRST and T:SECOND.
    ASSERT_TRUE(storage::writeLong(row, 43, 7));
    ASSERT_TRUE(storage::writeLong(row, 47, 8));
    for (int i = 0; i < 3; ++i) {
        // The elements start at 51, 55 and 59, and a field with several elements becomes an array.
        ASSERT_TRUE(storage::writeLong(row, 51 + 4 * static_cast<std::size_t>(i), i * 10));
    }
    ASSERT_TRUE(storage::writeCString(row, 63, 6, "ab"));
    ASSERT_TRUE(storage::writePString(row, 69, 5, "xyz"));
    // One half is exact in binary, so the expected text does not depend on rounding.
    ASSERT_TRUE(storage::writeSReal(row, 74, 0.5f));
    row[78] = 0xAB;
    row[79] = 0x01;

    EXPECT_EQ(jsonRow(layout, row, 42),
              "{\"_id\":42,\"T:NAME\":\"Caf\xC3\xA9 \\\"x\\\"\",\"T:BYTE\":200,\"T:SHORT\":-2,"
              "\"T:USHORT\":65535,\"T:LONG\":-2147483648,\"T:ULONG\":4000000000,"
              "\"T:DATE\":82000,\"T:TIME\":1,\"T:PRICE\":\"12.50\",\"T:LOSS\":\"-3.00\","
              "\"T:NONE\":\"0.00\",\"T:FIRST\":7,\"T:SECOND\":8,\"T:LIST\":[0,10,20],"
              "\"T:C\":\"ab\",\"T:P\":\"xyz\",\"T:HALF\":0.5,\"T:RAW\":\"AB01\"}");
}

TEST(JsonRowTest, DamagedValuesAndFieldsOutsideTheRowGiveNull) {
    storage::TableDeclaration layout;
    layout.fields = {
        field(FieldType::Decimal, 0, "T:BAD", 2, 1, 1),
        field(FieldType::Real, 2, "T:NAN", 8),
        field(FieldType::Long, 10, "T:BEYOND", 4),
        field(FieldType::String, 12, "T:CUT", 4),
    };
    // The row ends at byte 12: T:BEYOND starts inside it at 10 but would need bytes up to 14, and
    // T:CUT starts just past the end.
    std::vector<std::uint8_t> row(12, 0);
    row[0] = 0x0A; // a digit nibble above 9
    // JSON has no number for NaN, so the field must become null.
    ASSERT_TRUE(storage::writeReal(row, 2, std::numeric_limits<double>::quiet_NaN()));
    // Each unreadable field keeps its key, so a null shows where the damage is.
    EXPECT_EQ(jsonRow(layout, row, 1),
              "{\"_id\":1,\"T:BAD\":null,\"T:NAN\":null,\"T:BEYOND\":null,\"T:CUT\":null}");
}

TEST(JsonRowTest, MemosFollowTheFieldsWhenGiven) {
    storage::TableDeclaration layout;
    layout.fields = {field(FieldType::Byte, 0, "T:B", 1)};
    layout.memos = {{std::nullopt, "T:NOTES", 8, false, false},
                    {std::nullopt, "T:IMAGE", 0, false, true}};
    const std::vector<std::uint8_t> row{1};
    // Buffers pair with the declared memos by position. In the text memo the final blanks go but
    // the line feed before them stays; the memo whose last flag is true comes out as hex digits.
    const std::vector<std::vector<std::uint8_t>> memos = {{'l', 'i', 'n', 'e', '\n', ' ', ' '},
                                                          {0x00, 0xFF}};
    EXPECT_EQ(jsonRow(layout, row, 3, memos),
              "{\"_id\":3,\"T:B\":1,\"T:NOTES\":\"line\\n\",\"T:IMAGE\":\"00FF\"}");
    // Without one buffer per memo the memos are left out.
    EXPECT_EQ(jsonRow(layout, row, 3), "{\"_id\":3,\"T:B\":1}");
}

} // namespace
} // namespace shv::tool
