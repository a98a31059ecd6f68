#include "CsvTestSupport.h"
#include "exchange/BFloat.h"
#include "exchange/CsvRecordCodec.h"
#include "storage/table/PackedDecimal.h"
#include "storage/table/RowFields.h"

#include <gtest/gtest.h>

namespace shv::exchange::test {
namespace {

using Row = std::vector<std::uint8_t>;

// Reads `text` as a record of one field.
Row readOne(const FieldDeclaration& declared, std::string_view text) {
    CsvFieldTable fields;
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
    text.insert(text.size() - static_cast<std::size_t>(places), ".");
    return text;
}

TEST(CsvValueReading, IntegersKeepTheirLowBitsAndUnsignedOnesTakeNoSign) {
    struct Case {
        FieldType type;
        std::size_t size;
        const char* text;
        std::int64_t value;
    };
    const std::vector<Case> cases = {
        {FieldType::Byte, 1, "200", 200},
        {FieldType::Byte, 1, "300", 44},
        {FieldType::Byte, 1, "-1", 255},
        {FieldType::Short, 2, "-32768", -32768},
        {FieldType::Short, 2, "70000", 4464},
        {FieldType::Short, 2, "+17", 17},
        {FieldType::UShort, 2, "65535", 65535},
        {FieldType::UShort, 2, "-5", 0},
        {FieldType::Long, 4, "-2147483648", INT32_MIN},
        {FieldType::Long, 4, "12.9", 12},
        {FieldType::Long, 4, "12abc", 12},
        {FieldType::Long, 4, "abc", 0},
        {FieldType::Long, 4, "\"12\"", 0},
        {FieldType::Long, 4, "  7", 7},
        {FieldType::ULong, 4, "4294967295", UINT32_MAX},
        {FieldType::Date, 4, "80000", 80000},
        {FieldType::Time, 4, "99999999999999999999", 1661992959},
    };
    for (const Case& c : cases) {
        const Row row = readOne(field(c.type, 0, static_cast<std::uint16_t>(c.size)), c.text);
        std::int64_t value = 0;
        switch (c.type) {
        case FieldType::Byte:
            value = *storage::readByte(row, 0);
            break;
        case FieldType::Short:
            value = *storage::readShort(row, 0);
            break;
        case FieldType::UShort:
            value = *storage::readUShort(row, 0);
            break;
        case FieldType::Long:
            value = *storage::readLong(row, 0);
            break;
        default:
            value = *storage::readULong(row, 0);
        }
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(CsvValueReading, DecimalsRoundOnTheFirstDroppedDigitInExactArithmetic) {
    struct Case {
        const char* text;
        const char* value; // DECIMAL(7,2) digits
    };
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
        {"99999.995", "00000.00"}, // rounds beyond the field: as unreadable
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
    EXPECT_EQ(*storage::readSReal(row, 0), 1.5f);
    row = readOne(field(FieldType::SReal, 0, 4), "1e300");
    EXPECT_EQ(*storage::readSReal(row, 0), 0.0f); // beyond the field
    row = readOne(field(FieldType::Real, 0, 8), "-2.5e3");
    EXPECT_EQ(*storage::readReal(row, 0), -2500.0);
    row = readOne(field(FieldType::Real, 0, 8), "0.1");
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
    EXPECT_EQ(readOne(field(FieldType::CString, 0, 4), "\"abcdef\""), (Row{'a', 'b', 'c', 0}));
    EXPECT_EQ(readOne(field(FieldType::CString, 0, 4), "ab"), (Row{'a', 'b', 0, 0}));
    EXPECT_EQ(readOne(field(FieldType::PString, 0, 4), "abcdef"), (Row{3, 'a', 'b', 'c'}));
    EXPECT_EQ(readOne(field(FieldType::PString, 0, 4), "\"\""), (Row{0, 0, 0, 0}));
}

} // namespace
} // namespace shv::exchange::test
