/*
 * Checks how single CSV values become the bytes of a field, by type. readOne decodes a text into a
 * record of one field and returns its bytes, which decimalValue and integerValue make comparable.
 * misfitOf decodes likewise but returns the codec's report on a number that does not fit. The
 * tests keep two outcomes apart: a number out of range is reported and leaves zero bytes, while
 * text in a number column, or a number that rounds to zero, gives zero without a report.
 */
#include "CsvTestSupport.h"
#include "exchange/BFloat.h"
#include "exchange/CsvRecordCodec.h"
#include "storage/table/PackedDecimal.h"
#include "storage/table/RowFields.h"

#include <gtest/gtest.h>
#include <optional>

namespace shv::exchange::test {
namespace {

using Row = std::vector<std::uint8_t>;

// Reads `text` as a record of one field.
Row readOne(const FieldDeclaration& declared, std::string_view text) {
    CsvFieldTable fields;
    // The record ends where its only field ends, so at offset 0 the row is exactly as long as the
    // field.
    const auto declaration =
        table(static_cast<std::uint16_t>(declared.offset + declared.totalSize), {declared});
    EXPECT_TRUE(CsvFieldTable::build(declaration, fields).ok());
    Row row(declaration.recordLength, 0xEE);
    CsvRecordCodec(fields, {}).decode(text, row);
    return row;
}

std::string decimalValue(const Row& row, int places) {
    const auto digits = storage::unpackDecimal(row);
    if (!digits)
        return "invalid";
    std::string text = (digits->negative ? "-" : "") + digits->digits;
    // The unpacked digits carry no point: with 2 places, 0001250 becomes 00012.50, leading zeros
    // kept.
    text.insert(text.size() - static_cast<std::size_t>(places), ".");
    return text;
}

std::int64_t integerValue(const Row& row, FieldType type) {
    switch (type) {
    case FieldType::Byte:
        return *storage::readByte(row, 0);
    case FieldType::Short:
        return *storage::readShort(row, 0);
    case FieldType::UShort:
        return *storage::readUShort(row, 0);
    case FieldType::Long:
        return *storage::readLong(row, 0);
    // Serves ULong and also Date, whose four bytes read as the same unsigned number.
    default:
        return *storage::readULong(row, 0);
    }
}

TEST(CsvValueReading, IntegersReadTheirValueWithinTheRangeOfTheirType) {
    struct Case {
        FieldType type;
        std::size_t size;
        const char* text;
        std::int64_t value;
    };
    // Reading stops at the first character that cannot belong to an integer, so 12abc gives 12,
    // and so does 12.9, without rounding. A minus sign alone does not rule a text out for an
    // unsigned type: -0 fits USHORT, while -5 does not. Leading zeros do not count towards the
    // size.
    const std::vector<Case> cases = {
        {FieldType::Byte, 1, "200", 200},
        {FieldType::Byte, 1, "255", 255},
        {FieldType::Short, 2, "-32768", -32768},
        {FieldType::Short, 2, "32767", 32767},
        {FieldType::Short, 2, "+17", 17},
        {FieldType::UShort, 2, "65535", 65535},
        {FieldType::UShort, 2, "+5", 5},
        {FieldType::UShort, 2, "-0", 0},
        {FieldType::Long, 4, "-2147483648", INT32_MIN},
        {FieldType::Long, 4, "2147483647", INT32_MAX},
        {FieldType::Long, 4, "12.9", 12},
        {FieldType::Long, 4, "12abc", 12},
        {FieldType::Long, 4, "abc", 0},
        {FieldType::Long, 4, "\"12\"", 0},
        {FieldType::Long, 4, "  7", 7},
        {FieldType::Long, 4, "00000000000000000000000000042", 42},
        {FieldType::ULong, 4, "4294967295", UINT32_MAX},
        {FieldType::Date, 4, "80000", 80000},
    };
    for (const Case& c : cases) {
        const Row row = readOne(field(c.type, 0, static_cast<std::uint16_t>(c.size)), c.text);
        EXPECT_EQ(integerValue(row, c.type), c.value) << c.text;
    }
}

// Reads `text` as a record of one field and answers the misfit the codec reports.
std::optional<CsvMisfit> misfitOf(const FieldDeclaration& declared, std::string_view text,
                                  Row& row) {
    CsvFieldTable fields;
    const auto declaration =
        table(static_cast<std::uint16_t>(declared.offset + declared.totalSize), {declared});
    EXPECT_TRUE(CsvFieldTable::build(declaration, fields).ok());
    // The row belongs to the caller, who can check after the call that 0xEE has given way to
    // zeros.
    row.assign(declaration.recordLength, 0xEE);
    std::optional<CsvMisfit> misfit;
    CsvRecordCodec(fields, {}).decode(text, row, &misfit);
    return misfit;
}

TEST(CsvValueReading, ANumberThatDoesNotFitItsFieldIsReportedAndLeavesItCleared) {
    struct Case {
        FieldDeclaration field;
        const char* text;
    };
    // Several integer cases lie just one outside their range, such as 256 and -1 for BYTE.
    // DECIMAL(7,2) has room for five whole digits, so -100000 and 1e5, with six, do not fit. 1e300
    // fits a double but not SREAL, and 1e400 exceeds a double as well.
    const std::vector<Case> cases = {
        {field(FieldType::Byte, 0, 1), "256"},
        {field(FieldType::Byte, 0, 1), "-1"},
        {field(FieldType::Short, 0, 2), "32768"},
        {field(FieldType::Short, 0, 2), "-32769"},
        {field(FieldType::UShort, 0, 2), "65536"},
        {field(FieldType::UShort, 0, 2), "-5"},
        {field(FieldType::Long, 0, 4), "2147483648"},
        {field(FieldType::Long, 0, 4), "-2147483649"},
        {field(FieldType::Long, 0, 4), "99999999999"},
        {field(FieldType::ULong, 0, 4), "4294967296"},
        {field(FieldType::Time, 0, 4), "99999999999999999999"},
        {field(FieldType::Date, 0, 4), "-1"},
        {decimalField(0, 4, 2), "123456789"},
        {decimalField(0, 4, 2), "99999.995"}, // rounds to 100000.00: one digit too many
        {decimalField(0, 4, 2), "-100000"},
        {decimalField(0, 4, 2), "1e5"},
        {decimalField(0, 4, 2), "1e999999999999999999999"},
        {field(FieldType::SReal, 0, 4), "1e300"},
        {field(FieldType::Real, 0, 8), "1e400"},
        {field(FieldType::BFloat4, 0, 4), "1e100"},
        {field(FieldType::BFloat8, 0, 8), "-1e100"},
    };
    for (const Case& c : cases) {
        Row row;
        const auto misfit = misfitOf(c.field, c.text, row);
        // Fatal, because the lines below dereference the misfit.
        ASSERT_TRUE(misfit) << c.text;
        EXPECT_EQ(misfit->column, 1u) << c.text;
        // Columns count from 1, positions from 0 at the start of the text.
        EXPECT_EQ(misfit->position, 0u) << c.text;
        EXPECT_EQ(misfit->text, c.text) << c.text;
        EXPECT_EQ(row, Row(row.size(), 0)) << c.text; // cleared, nothing else stored
    }
}

TEST(CsvValueReading, NumbersThatFitOrRoundToZeroReportNothing) {
    // 99999.99 is the largest magnitude DECIMAL(7,2) holds. 0.001 and the hugely negative exponent
    // lose all their digits to rounding, which is no misfit; abc and the quoted digits do not
    // count as numbers.
    for (const char* text : {"99999.99", "-99999.99", "0.001", "1e-999999999999999999999", "abc",
                             "\"123456789\"", ""}) {
        Row row;
        EXPECT_FALSE(misfitOf(decimalField(0, 4, 2), text, row)) << text;
    }
    Row row;
    // Both numbers are closer to zero than the smallest value their type can hold, so they become
    // zero.
    EXPECT_FALSE(misfitOf(field(FieldType::Real, 0, 8), "1e-400", row));
    EXPECT_FALSE(misfitOf(field(FieldType::SReal, 0, 4), "1e-60", row));
}

TEST(CsvValueReading, AMisfitIsPlacedByItsColumnAndTheRestOfTheRecordIsStillRead) {
    CsvFieldTable fields;
    ASSERT_TRUE(CsvFieldTable::build(mixedTable(), fields).ok());
    Row row(24, 0xEE);
    std::optional<CsvMisfit> misfit;
    // COUNT, PRICE and FLAG each get a number out of range, yet one misfit is kept. Its position 7
    // comes after the six bytes of the quoted Dune and a comma.
    const std::string text = "\"Dune\",99999999999,123456789,300,\"ok\"\r\nnext";
    // Just the four letters of next stay unread: a misfit does not stop decode before the line
    // end.
    EXPECT_EQ(CsvRecordCodec(fields, {}).decode(text, row, &misfit), text.size() - 4);
    ASSERT_TRUE(misfit);
    EXPECT_EQ(misfit->column, 2u); // the first one counts
    EXPECT_EQ(misfit->position, 7u);
    EXPECT_EQ(misfit->text, "99999999999");
    EXPECT_EQ(slice(row, 0, 10), "Dune      ");
    EXPECT_EQ(*storage::readLong(row, 10), 0);
    EXPECT_EQ(decimalValue(Row(row.begin() + 14, row.begin() + 18), 2), "00000.00");
    EXPECT_EQ(*storage::readByte(row, 18), 0);
    EXPECT_EQ(slice(row, 19, 5), "ok   ");
}

TEST(CsvValueReading, DecimalsRoundOnTheFirstDroppedDigitInExactArithmetic) {
    struct Case {
        const char* text;
        const char* value; // DECIMAL(7,2) digits
    };
    // The exponent moves the point before digits are cut, so 1.5E-1 is 0.15. Two places are kept
    // and a first dropped digit of 5 raises them: 12.345 becomes 12.35, while 12.344999 drops a 4
    // first and stays at 12.34. An e without digits, as in 2e, changes nothing.
    const std::vector<Case> cases = {
        {"12.5", "00012.50"},
        {"12.345", "00012.35"},
        {"12.344999", "00012.34"}, // only the first dropped digit counts
        {"-12.345", "-00012.35"},  // the magnitude is raised
        {"-12.344", "-00012.34"},
        {"0.285", "00000.29"}, // 0.28499999... as a double
        {"1.005", "00001.01"}, // 1.00499999... as a double
        {"0.005", "00000.01"},
        {"0.0049", "00000.00"},
        {"-0.004", "00000.00"}, // never a negative zero
        {".5", "00000.50"},
        {"-.5", "-00000.50"},
        {"+3.", "00003.00"},
        {"1e2", "00100.00"},
        {"1.5E-1", "00000.15"},
        {"2e", "00002.00"},
        {"99999.99", "99999.99"},
        {"99999.995", "00000.00"}, // rounds beyond the field: not stored (reported)
        {"123456", "00000.00"},
        {"12.3456789012345678901234567895", "00012.35"},
        {"000000000000000000000012.30", "00012.30"},
        {"abc", "00000.00"},
        {"\"1.5\"", "00000.00"},
        {"-", "00000.00"},
        {"1e999999999999999999999", "00000.00"},
        {"1e-999999999999999999999", "00000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decimalValue(readOne(decimalField(0, 4, 2), c.text), 2), c.value) << c.text;
}

TEST(CsvValueReading, FloatingPointFieldsReadTheirNumber) {
    Row row = readOne(field(FieldType::SReal, 0, 4), "1.5");
    // 1.5 has an exact binary form, so plain equality is enough; 0.1 in a BFLOAT4 below has none
    // and needs the tolerant comparison.
    EXPECT_EQ(*storage::readSReal(row, 0), 1.5f);
    row = readOne(field(FieldType::SReal, 0, 4), "1e300");
    EXPECT_EQ(*storage::readSReal(row, 0), 0.0f); // beyond the field: not stored (reported)
    row = readOne(field(FieldType::Real, 0, 8), "-2.5e3");
    EXPECT_EQ(*storage::readReal(row, 0), -2500.0);
    row = readOne(field(FieldType::Real, 0, 8), "0.1");
    // Equality with the literal asks for the double nearest to 0.1, so a conversion that gathers
    // rounding errors would fail here.
    EXPECT_EQ(*storage::readReal(row, 0), 0.1);
    row = readOne(field(FieldType::BFloat4, 0, 4), "1");
    EXPECT_EQ(row, (Row{0, 0, 0, 0x81}));
    row = readOne(field(FieldType::BFloat8, 0, 8), "-2.5");
    EXPECT_EQ(bfloat8ToDouble(std::span<const std::uint8_t, 8>(row.data(), 8)), -2.5);
    row = readOne(field(FieldType::BFloat4, 0, 4), "0.1");
    EXPECT_FLOAT_EQ(
        static_cast<float>(bfloat4ToDouble(std::span<const std::uint8_t, 4>(row.data(), 4))), 0.1f);
}

TEST(CsvValueReading, CStringAndPStringKeepAByteForTheirEndOrLength) {
    // Of four bytes, CSTRING gives one to its zero end and PSTRING the first to the length, which
    // leaves three characters: abcdef is cut to abc. Bytes after a shorter value are zero.
    EXPECT_EQ(readOne(field(FieldType::CString, 0, 4), "\"abcdef\""), (Row{'a', 'b', 'c', 0}));
    EXPECT_EQ(readOne(field(FieldType::CString, 0, 4), "ab"), (Row{'a', 'b', 0, 0}));
    EXPECT_EQ(readOne(field(FieldType::PString, 0, 4), "abcdef"), (Row{3, 'a', 'b', 'c'}));
    EXPECT_EQ(readOne(field(FieldType::PString, 0, 4), "\"\""), (Row{0, 0, 0, 0}));
}

} // namespace
} // namespace shv::exchange::test
