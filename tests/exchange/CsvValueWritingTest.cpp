/*
 * Checks the text that encode writes for numbers and strings, and how the options change it.
 * written builds a record of one field, lets the case fill in its bytes and returns the encoded
 * line. Number cases use it directly; text cases go through expectTexts, which stores the value in
 * a blank-padded STRING(20) and expects the record end of the options in use. The last test
 * encodes a record of five fields, where values are joined.
 */
#include "CsvTestSupport.h"
#include "exchange/BFloat.h"
#include "exchange/CsvRecordCodec.h"
#include "storage/table/PackedDecimal.h"
#include "storage/table/RowFields.h"

#include <functional>
#include <gtest/gtest.h>

namespace shv::exchange::test {
namespace {

using Row = std::vector<std::uint8_t>;

// The text of a record with one field of the given declaration, whose bytes `fill` sets.
std::string written(const FieldDeclaration& declared, const std::function<void(Row&)>& fill,
                    const CsvOptions& options = {}) {
    CsvFieldTable fields;
    const auto declaration =
        table(static_cast<std::uint16_t>(declared.offset + declared.totalSize), {declared});
    EXPECT_TRUE(CsvFieldTable::build(declaration, fields).ok());
    // Starts zeroed, so a fill that does nothing yields the zero value, as in the DECIMAL zero
    // case.
    Row row(declaration.recordLength, 0);
    // The fill may assign a whole new row instead of changing bytes, as long as it keeps the
    // record's length.
    fill(row);
    return CsvRecordCodec(fields, options).encode(row);
}

// Each byte holds two digits, less one place for the sign: 4 bytes take 7 digits, 2 bytes take 3.
Row packed(std::size_t bytes, bool negative, std::string_view digits) {
    Row row(bytes, 0);
    EXPECT_TRUE(storage::packDecimal(row, negative, digits));
    return row;
}

struct NumberCase {
    const char* what;
    FieldDeclaration declared;
    std::function<void(Row&)> fill;
    const char* text;
};

TEST(CsvValueWriting, NumbersAreWrittenBareAsTheirTypeSays) {
    // decimalField makes a DECIMAL, so the type is changed afterwards; the bytes are packed the
    // same way for both.
    auto pdecimal = decimalField(0, 4, 2);
    pdecimal.type = FieldType::PDecimal;
    // A decimal loses leading zeros but keeps one digit before the point and all its places:
    // 0000050 with 2 places is 0.50, and 007 with 3 is 0.007. Without places there is no point. A
    // sign on zero is dropped, and a byte that holds no decimal digits makes the value 0.00. DATE
    // and TIME appear as their stored number, not as calendar text.
    const std::vector<NumberCase> cases = {
        {"BYTE", field(FieldType::Byte, 0, 1), [](Row& r) { storage::writeByte(r, 0, 255); },
         "255"},
        {"SHORT", field(FieldType::Short, 0, 2), [](Row& r) { storage::writeShort(r, 0, -2); },
         "-2"},
        {"USHORT", field(FieldType::UShort, 0, 2),
         [](Row& r) { storage::writeUShort(r, 0, 65535); }, "65535"},
        {"LONG", field(FieldType::Long, 0, 4), [](Row& r) { storage::writeLong(r, 0, INT32_MIN); },
         "-2147483648"},
        {"ULONG", field(FieldType::ULong, 0, 4),
         [](Row& r) { storage::writeULong(r, 0, UINT32_MAX); }, "4294967295"},
        {"DATE", field(FieldType::Date, 0, 4), [](Row& r) { storage::writeDate(r, 0, 80000); },
         "80000"},
        {"TIME", field(FieldType::Time, 0, 4), [](Row& r) { storage::writeTime(r, 0, 4320001); },
         "4320001"},
        {"DECIMAL 12.5", decimalField(0, 4, 2), [](Row& r) { r = packed(4, false, "0001250"); },
         "12.50"},
        {"DECIMAL 0.5", decimalField(0, 4, 2), [](Row& r) { r = packed(4, false, "0000050"); },
         "0.50"},
        {"DECIMAL -0.5", decimalField(0, 4, 2), [](Row& r) { r = packed(4, true, "0000050"); },
         "-0.50"},
        {"DECIMAL -12345.67", decimalField(0, 4, 2), [](Row& r) { r = packed(4, true, "1234567"); },
         "-12345.67"},
        {"DECIMAL zero", decimalField(0, 4, 2), [](Row&) {}, "0.00"},
        {"DECIMAL negative zero", decimalField(0, 4, 2), [](Row& r) { r[0] = 0xF0; }, "0.00"},
        {"DECIMAL damaged", decimalField(0, 4, 2), [](Row& r) { r[1] = 0xAB; }, "0.00"},
        {"DECIMAL no places", decimalField(0, 3, 0), [](Row& r) { r = packed(3, false, "00123"); },
         "123"},
        {"DECIMAL all places", decimalField(0, 2, 3), [](Row& r) { r = packed(2, false, "007"); },
         "0.007"},
        {"PDECIMAL", pdecimal, [](Row& r) { r = packed(4, true, "0000125"); }, "-1.25"},
        {"SREAL", field(FieldType::SReal, 0, 4), [](Row& r) { storage::writeSReal(r, 0, 1.5f); },
         "1.5"},
        {"REAL", field(FieldType::Real, 0, 8), [](Row& r) { storage::writeReal(r, 0, 0.1); },
         "0.1"},
        {"BFLOAT4", field(FieldType::BFloat4, 0, 4),
         [](Row& r) {
             r = {0, 0, 0, 0x81};
         },
         "1"},
        {"BFLOAT8", field(FieldType::BFloat8, 0, 8),
         [](Row& r) { doubleToBFloat8(-2.5, std::span<std::uint8_t, 8>(r.data(), 8)); }, "-2.5"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(written(c.declared, c.fill), std::string(c.text) + "\r\n") << c.what;
}

struct TextCase {
    const char* what;
    std::string value; // STRING(20) contents, blank padded
    // The expected value alone; expectTexts adds the record end.
    std::string text;
};

CsvOptions withSend(std::initializer_list<const char*> settings) {
    CsvOptions options;
    for (const char* setting : settings)
        applyCsvOption(options, setting, 0);
    return options;
}

void expectTexts(const std::vector<TextCase>& cases, const CsvOptions& options) {
    for (const TextCase& c : cases) {
        // The lambda holds the case by reference, which works because written calls it before
        // returning.
        const std::string text = written(
            field(FieldType::String, 0, 20),
            [&](Row& r) { storage::writeString(r, 0, 20, c.value); }, options);
        EXPECT_EQ(text, c.text + options.endOfRecord) << c.what;
    }
}

TEST(CsvValueWriting, TextIsQuotedWithDoubledQuotesAndWithoutTrailingBlanks) {
    // Trailing blanks cannot be told from the field's padding, so they go; a leading blank is part
    // of the value and stays.
    expectTexts({{"plain", "Hello", "\"Hello\""},
                 {"delimiter", "a,b", "\"a,b\""},
                 {"quotes doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
                 {"blanks only", "", "\"\""},
                 {"blank x blank", " x ", "\" x\""},
                 {"line break as it is", "a\r\nb", "\"a\r\nb\""}},
                {});
}

TEST(CsvValueWriting, WithoutAlwaysQuoteOnlyValuesThatNeedQuotesGetThem) {
    // A leading blank needs quotes because decode skips blanks before a bare value. A lone line
    // feed does not, since it takes carriage return and line feed together to end the record.
    expectTexts({{"plain", "Hello", "Hello"},
                 {"empty", "", ""},
                 {"delimiter", "a,b", "\"a,b\""},
                 {"quote", "5\" disk", "\"5\"\" disk\""},
                 {"leading blank", " x", "\" x\""},
                 {"end of record inside", "a\r\nb", "\"a\r\nb\""},
                 {"line feed alone", "a\nb", "a\nb"}},
                withSend({"ALWAYSQUOTE=OFF"}));
}

TEST(CsvValueWriting, TheQuoteAndDelimiterOptionsDecideTheText) {
    // With the apostrophe as quote, that is the character doubled, and the double quote becomes an
    // ordinary one.
    expectTexts({{"apostrophe quote", "it's", "'it''s'"}, {"double quote plain", "a\"b", "'a\"b'"}},
                withSend({"QUOTE=39"}));
    // One bar is just half of the two-character delimiter and cannot split the value, so a|b stays
    // bare while a||b is quoted.
    expectTexts({{"single bar", "a|b", "a|b"}, {"delimiter sequence", "a||b", "\"a||b\""}},
                withSend({"ALWAYSQUOTE=OFF", "FIELDDELIMITER=2,124,124"}));
}

TEST(CsvValueWriting, CStringAndPStringWriteTheirValue) {
    // The zero byte ends a CSTRING and the first byte gives the length of a PSTRING, so the unused
    // rest of the field does not show.
    EXPECT_EQ(written(field(FieldType::CString, 0, 6),
                      [](Row& r) { storage::writeCString(r, 0, 6, "ab"); }),
              "\"ab\"\r\n");
    EXPECT_EQ(written(field(FieldType::PString, 0, 6),
                      [](Row& r) { storage::writePString(r, 0, 6, "xyz"); }),
              "\"xyz\"\r\n");
    // A length byte beyond the field is held to the field.
    EXPECT_EQ(written(field(FieldType::PString, 0, 3),
                      [](Row& r) {
                          // Three bytes less the length byte leave two characters, whatever the
                          // 200 claims.
                          r = {200, 'a', 'b'};
                      }),
              "\"ab\"\r\n");
}

TEST(CsvValueWriting, ARecordJoinsItsValuesWithTheDelimiterAndEndsWithTheSequence) {
    CsvFieldTable fields;
    ASSERT_TRUE(CsvFieldTable::build(mixedTable(), fields).ok());
    Row row(24, 0);
    storage::writeString(row, 0, 10, "Hello");
    storage::writeLong(row, 10, -42);
    storage::packDecimal(std::span(row).subspan(14, 4), false, "0001250");
    storage::writeByte(row, 18, 200);
    storage::writeString(row, 19, 5, "");
    EXPECT_EQ(CsvRecordCodec(fields, {}).encode(row), "\"Hello\",-42,12.50,200,\"\"\r\n");
    // The same bytes under other options: code 59 is the semicolon, and a single line feed ends
    // the record.
    EXPECT_EQ(CsvRecordCodec(fields, withSend({"COMMA=59", "ENDOFRECORD=1,10"})).encode(row),
              "\"Hello\";-42;12.50;200;\"\"\n");
}

} // namespace
} // namespace shv::exchange::test
