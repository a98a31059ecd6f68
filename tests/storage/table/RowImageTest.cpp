/*
 * Checks operations on a whole row driven by its field list: clearing it, and converting its text
 * between the program's character set and OEM. Which bytes count as text depends on the field
 * type, and overlays are passed over because the fields beneath them decide. Rows shorter than
 * their layout are covered too, and so are memos, where a flag decides whether bytes are
 * converted.
 */
#include "storage/table/RowImage.h"

#include "storage/table/CharacterSet.h"
#include "storage/table/MemoConversion.h"

#include <gtest/gtest.h>
#include <vector>

namespace shv::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

StoredField at(FieldType type, std::uint16_t offset, std::uint16_t size, bool overlay = false,
               std::uint16_t elements = 1) {
    StoredField f;
    f.type = type;
    f.offset = offset;
    // Size of the whole field, array elements included, not of one element.
    f.totalSize = size;
    f.elements = elements;
    f.overlay = overlay;
    return f;
}

// STRING(3) | LONG | GROUP(4){ STRING(2), CSTRING(2) } | PSTRING(3) | STRING(3) over the LONG.
std::vector<StoredField> layout() {
    return {at(FieldType::String, 0, 3),      at(FieldType::Long, 3, 4),
            at(FieldType::Group, 7, 4),       at(FieldType::String, 7, 2),
            at(FieldType::CString, 9, 2),     at(FieldType::PString, 11, 3),
            at(FieldType::String, 3, 3, true)};
}

TEST(RowImage, ClearBlanksStringsAndZeroesTheRest) {
    Bytes row(15, 0x77);
    clearRecord(layout(), row);
    // Bytes 3 to 6 are zero although a STRING lies over the LONG. Byte 14 belongs to no field and
    // is zeroed as well.
    const Bytes expected = {' ', ' ', ' ', 0, 0, 0, 0, ' ', ' ', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(row, expected);
}

TEST(RowImage, OemConversionCoversEachStringTypeAsStored) {
    const std::uint8_t e = 0xE9; // e acute in the program set, 82h in OEM
    // Byte 10 ends the CSTRING and byte 11 is the PSTRING's length. Bytes 7 to 9 belong to the
    // GROUP and to its members, yet must be converted a single time.
    Bytes row = {e, e, e, 0xFC, e, 0, 0, e, e, e, 0, 2, e, e, e};
    Bytes expected = row;
    for (std::size_t i : {0, 1, 2, 7, 8, 9, 12, 13})
        expected[i] = programToOem(row[i]);
    // Unchanged: the LONG (and the STRING over it, an overlay), the CSTRING after its zero,
    // the PSTRING beyond its length, and the byte after the last field.

    Bytes converted = row;
    convertRowToOem(layout(), converted);
    EXPECT_EQ(converted, expected);
    convertRowFromOem(layout(), converted);
    EXPECT_EQ(converted, row);
}

TEST(RowImage, ArraysConvertElementByElement) {
    const std::vector<StoredField> fields = {at(FieldType::CString, 0, 6, false, 2),
                                             at(FieldType::PString, 6, 6, false, 2)};
    const std::uint8_t e = 0xE9, o = 0x82;
    // Elements are three bytes long. Both CSTRING elements stop at their own zero. In the PSTRING,
    // length 1 converts one character, and length 9 is cut to the two that the element holds.
    Bytes row = {e, 0, e, e, 0, e, 1, e, e, 9, e, e};
    convertRowToOem(fields, row);
    EXPECT_EQ(row, (Bytes{o, 0, e, o, 0, e, 1, o, e, 9, o, o}));
}

TEST(RowImage, FieldsBeyondTheRowAreCut) {
    const std::vector<StoredField> fields = {
        at(FieldType::String, 2, 10), at(FieldType::PString, 3, 200), at(FieldType::String, 50, 4)};
    Bytes row(4, 0xE9);
    clearRecord(fields, row);
    // Byte 3 lies in the cut STRING and also starts the PSTRING; the blank has to win.
    EXPECT_EQ(row, (Bytes{0, 0, ' ', ' '}));
    row = {0xE9, 0xE9, 0xE9, 0xE9};
    convertRowToOem(fields, row);
    // For the PSTRING byte 3 is a length with no text behind it, so the STRING alone converts that
    // byte.
    EXPECT_EQ(row, (Bytes{0xE9, 0xE9, 0x82, 0x82}));
}

TEST(MemoConversion, BinaryMemosKeepTheirBytes) {
    StoredMemo text;
    StoredMemo binary;
    binary.flags = memoflag::kBinary;
    Bytes bytes = {'a', 0xFC, ' '};
    convertMemoToOem(binary, bytes);
    EXPECT_EQ(bytes, (Bytes{'a', 0xFC, ' '}));
    convertMemoToOem(text, bytes);
    EXPECT_EQ(bytes, (Bytes{'a', 0x81, ' '}));
    convertMemoFromOem(text, bytes);
    EXPECT_EQ(bytes, (Bytes{'a', 0xFC, ' '}));
}

} // namespace
} // namespace shv::storage
