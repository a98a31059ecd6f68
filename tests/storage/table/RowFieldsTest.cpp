/*
 * Exercises the functions that read and write single fields at a byte offset of a raw row. They
 * check the field against the row's bounds: a read that does not fit gives no value, a write
 * returns false and changes nothing. The tests go through number byte order, those bounds, packed
 * decimals with their sign nibble, and the three string layouts, which differ in how the end of
 * the text is marked.
 */
#include "storage/table/RowFields.h"

#include "storage/table/PackedDecimal.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace shv::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes at offset 1 of a 10-byte row filled with AAh and returns the touched bytes.
template <typename Write> Bytes written(std::size_t size, Write write) {
    Bytes row(10, 0xAA);
    // The AAh left on both sides of the field exposes a write that starts too early or runs past
    // its size.
    EXPECT_TRUE(write(std::span<std::uint8_t>(row)));
    EXPECT_EQ(row[0], 0xAA);
    EXPECT_TRUE(std::all_of(row.begin() + 1 + static_cast<std::ptrdiff_t>(size), row.end(),
                            [](std::uint8_t b) { return b == 0xAA; }));
    return Bytes(row.begin() + 1, row.begin() + 1 + static_cast<std::ptrdiff_t>(size));
}

TEST(RowFields, NumbersAreLittleEndian) {
    using R = std::span<std::uint8_t>;
    EXPECT_EQ(written(1, [](R r) { return writeByte(r, 1, 0xFE); }), (Bytes{0xFE}));
    EXPECT_EQ(written(2, [](R r) { return writeShort(r, 1, -2); }), (Bytes{0xFE, 0xFF}));
    EXPECT_EQ(written(2, [](R r) { return writeUShort(r, 1, 0x1234); }), (Bytes{0x34, 0x12}));
    EXPECT_EQ(written(4, [](R r) { return writeDate(r, 1, 4); }), (Bytes{4, 0, 0, 0}));
    EXPECT_EQ(written(4, [](R r) { return writeTime(r, 1, 0x01020304); }), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(written(4, [](R r) { return writeLong(r, 1, -1); }), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(written(4, [](R r) { return writeULong(r, 1, 0x80000000u); }),
              (Bytes{0, 0, 0, 0x80}));
    EXPECT_EQ(written(4, [](R r) { return writeSReal(r, 1, 1.0f); }),
              (Bytes{0x00, 0x00, 0x80, 0x3F}));
    // -2.5 as an IEEE double is C004000000000000h, so the sign and exponent bytes come last.
    EXPECT_EQ(written(8, [](R r) { return writeReal(r, 1, -2.5); }),
              (Bytes{0, 0, 0, 0, 0, 0, 0x04, 0xC0}));

    // The same bytes are read at several widths: from offset 1, FE FF is -2 as a short and 65534
    // unsigned. The date at offset 2 takes FF FF FF 00, which is 00FFFFFFh.
    const Bytes row = {0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
    EXPECT_EQ(readByte(row, 1), 0xFE);
    EXPECT_EQ(readShort(row, 1), -2);
    EXPECT_EQ(readUShort(row, 1), 0xFFFE);
    EXPECT_EQ(readLong(row, 1), -2);
    EXPECT_EQ(readULong(row, 1), 0xFFFFFFFEu);
    EXPECT_EQ(readDate(row, 2), 0x00FFFFFFu);
    EXPECT_EQ(readTime(row, 5), 0u);
    Bytes reals(12, 0);
    ASSERT_TRUE(writeReal(reals, 0, -2.5));
    ASSERT_TRUE(writeSReal(reals, 8, 0.25f));
    EXPECT_EQ(readReal(reals, 0), -2.5);
    EXPECT_EQ(readSReal(reals, 8), 0.25f);
}

TEST(RowFields, OutsideTheRowNothingIsReadOrWritten) {
    Bytes row(4, 0x11);
    // Four bytes from offset 1 would need index 4, one past the end.
    EXPECT_FALSE(readLong(row, 1));
    EXPECT_FALSE(readByte(row, 4));
    EXPECT_FALSE(readReal(row, 0));
    EXPECT_FALSE(readString(row, 2, 3));
    // Offset plus size wraps round to 1 here, so a bounds check on the plain sum would let it
    // through.
    EXPECT_FALSE(readDecimal(row, std::numeric_limits<std::size_t>::max(), 2));
    EXPECT_FALSE(writeLong(row, 1, 5));
    EXPECT_FALSE(writeString(row, 3, 2, "ab"));
    // Offset 4 is outside the row even for an empty text, as the field itself needs a byte.
    EXPECT_FALSE(writeCString(row, 4, 1, ""));
    EXPECT_FALSE(writePString(row, 0, 5, "x"));
    EXPECT_FALSE(writeDecimal(row, 2, 3, 1));
    EXPECT_EQ(row, Bytes(4, 0x11));
}

TEST(RowFields, DecimalIsPackedWithSignNibble) {
    struct Case {
        std::size_t size;
        std::int64_t scaled;
        Bytes bytes;
    };
    // Each byte holds two nibbles and the first nibble is the sign, so n bytes have room for 2n -
    // 1 digits: seven in four bytes, three in two, one in a single byte. Unused leading digits are
    // zero.
    const Case cases[] = {
        {4, 12345, {0x00, 0x01, 0x23, 0x45}},   // 123.45 as DECIMAL(7,2)
        {4, -12345, {0xF0, 0x01, 0x23, 0x45}},  // negative: F in the sign nibble
        {4, 9999999, {0x09, 0x99, 0x99, 0x99}}, // seven digits fill four bytes
        {4, -9999999, {0xF9, 0x99, 0x99, 0x99}},
        {4, 0, {0x00, 0x00, 0x00, 0x00}},
        {1, -7, {0xF7}},
        {2, 5, {0x00, 0x05}},
    };
    for (const auto& c : cases) {
        // The EEh filling shows that leading zero digits are really written and not left over.
        Bytes row(c.size, 0xEE);
        ASSERT_TRUE(writeDecimal(row, 0, c.size, c.scaled)) << c.scaled;
        EXPECT_EQ(row, c.bytes) << c.scaled;
        EXPECT_EQ(readDecimal(row, 0, c.size), c.scaled) << c.scaled;
    }
}

TEST(RowFields, DecimalEdgeCases) {
    Bytes row = {0x12, 0x34};
    EXPECT_FALSE(writeDecimal(row, 0, 2, 1000)); // four digits, room for three
    EXPECT_FALSE(writeDecimal(row, 0, 2, -1000));
    EXPECT_EQ(row, (Bytes{0x12, 0x34}));
    // Any nonzero sign nibble reads as negative.
    EXPECT_EQ(readDecimal(Bytes{0x10, 0x12}, 0, 2), -12);
    EXPECT_EQ(readDecimal(Bytes{0xD1, 0x23}, 0, 2), -123);
    // A digit nibble above 9 is no decimal.
    EXPECT_FALSE(readDecimal(Bytes{0x00, 0x1A}, 0, 2));
    // Here the bad digit shares its byte with the sign nibble.
    EXPECT_FALSE(readDecimal(Bytes{0x0A, 0x11}, 0, 2));
    // No negative zero is written.
    ASSERT_TRUE(packDecimal(row, true, "000"));
    EXPECT_EQ(row, (Bytes{0x00, 0x00}));
    // A character that is not a digit makes packing fail.
    EXPECT_FALSE(packDecimal(row, false, "1x"));
    // Digits beyond 64 bits are still readable as digits.
    const Bytes big = {0xF9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99};
    // Eleven bytes carry 21 digits, more than the 19 that a signed 64-bit number can reach.
    EXPECT_FALSE(readDecimal(big, 0, big.size()));
    const auto digits = unpackDecimal(big);
    ASSERT_TRUE(digits);
    EXPECT_TRUE(digits->negative);
    EXPECT_EQ(digits->digits, std::string(21, '9'));
    // Ten bytes hold exactly 19 digits, and 9223372036854775807 is the largest value that still
    // converts.
    EXPECT_EQ(readDecimal(Bytes{0x09, 0x22, 0x33, 0x72, 0x03, 0x68, 0x54, 0x77, 0x58, 0x07}, 0, 10),
              std::numeric_limits<std::int64_t>::max());
}

TEST(RowFields, StringFamilies) {
    Bytes row(8, 0xAA);
    ASSERT_TRUE(writeString(row, 0, 5, "ab"));
    EXPECT_EQ(readString(row, 0, 5), "ab   ");
    // A size of 3 cuts the text to "abc"; the two blanks behind it are left from the write before.
    ASSERT_TRUE(writeString(row, 0, 3, "abcdef"));
    EXPECT_EQ(readString(row, 0, 5), "abc  ");
    row.assign(8, 0xAA);

    // One of the four bytes is reserved for the terminating zero, so three characters remain.
    ASSERT_TRUE(writeCString(row, 0, 4, "abcdef"));
    EXPECT_EQ(row, (Bytes{'a', 'b', 'c', 0, 0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(readCString(row, 0, 4), "abc");
    EXPECT_EQ(readCString(Bytes{'x', 'y'}, 0, 2), "xy"); // no terminator: the whole field
    // The rest of the field is zeroed, which removes the old 'b' and 'c'.
    ASSERT_TRUE(writeCString(row, 0, 4, "a"));
    EXPECT_EQ(row, (Bytes{'a', 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA}));

    // The length byte takes one of the four bytes and records the cut length 3, not the 5 of the
    // source text.
    ASSERT_TRUE(writePString(row, 0, 4, "hello"));
    EXPECT_EQ(row, (Bytes{3, 'h', 'e', 'l', 0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(readPString(row, 0, 4), "hel");
    EXPECT_EQ(readPString(Bytes{200, 'a', 'b'}, 0, 3), "ab"); // length byte beyond the field
    // With size 3 the field ends at index 2; the 'l' at index 3 belongs to the earlier write and
    // stays.
    ASSERT_TRUE(writePString(row, 0, 3, ""));
    EXPECT_EQ(row, (Bytes{0, 0, 0, 'l', 0xAA, 0xAA, 0xAA, 0xAA}));
}

} // namespace
} // namespace shv::storage
