/*
 * Checks how the codec turns CSV text into the bytes of a fixed-length record. readMixed decodes
 * one line into a 24-byte row and unpacks it into a Mixed, which the tests compare with the
 * expected values and the number of bytes consumed. That length matters as much as the values,
 * since it tells where the next record starts. with builds the options for cases that leave the
 * defaults, and the last test encodes rows and decodes them again.
 */
#include "CsvTestSupport.h"
#include "exchange/CsvRecordCodec.h"
#include "storage/table/PackedDecimal.h"
#include "storage/table/RowFields.h"

#include <gtest/gtest.h>

namespace shv::exchange::test {
namespace {

using Row = std::vector<std::uint8_t>;

// The mixed record (TEXT, COUNT, PRICE, FLAG, NOTE) as read from a text.
struct Mixed {
    std::string text;
    std::int32_t count = 0;
    // Digits without their decimal point: 12.50 is held as 0001250, with a minus sign in front if
    // negative.
    std::string price;
    int flag = 0;
    std::string note;
    // Bytes that decode consumed, including surplus values and the record's end.
    std::uint64_t length = 0;
    friend bool operator==(const Mixed&, const Mixed&) = default;
};

// Lets a failed comparison print its values, between bars that make padding blanks visible.
std::ostream& operator<<(std::ostream& out, const Mixed& m) {
    return out << "[" << m.text << "|" << m.count << "|" << m.price << "|" << m.flag << "|"
               << m.note << "|" << m.length << "]";
}

Mixed readMixed(std::string_view text, const CsvOptions& options = {}) {
    CsvFieldTable fields;
    EXPECT_TRUE(CsvFieldTable::build(mixedTable(), fields).ok());
    // Filled with 0xEE so that a field decode leaves untouched shows up instead of passing for a
    // cleared one.
    Row row(24, 0xEE);
    Mixed m;
    m.length = CsvRecordCodec(fields, options).decode(text, row);
    m.text = slice(row, 0, 10);
    m.count = *storage::readLong(row, 10);
    const auto price = storage::unpackDecimal(std::span(row).subspan(14, 4));
    m.price = price ? (price->negative ? "-" : "") + price->digits : "invalid";
    m.flag = *storage::readByte(row, 18);
    m.note = slice(row, 19, 5);
    return m;
}

const std::string kBlank10(10, ' ');
const std::string kBlank5(5, ' ');

CsvOptions with(std::initializer_list<const char*> settings) {
    CsvOptions options;
    // Applied in the order given, on top of the defaults.
    for (const char* setting : settings)
        applyCsvOption(options, setting, 0);
    return options;
}

TEST(CsvRecordReading, ReadsEveryValueOfALine) {
    EXPECT_EQ(readMixed("\"Hello\",-42,12.50,200,\"abc\"\r\n\"next\""),
              (Mixed{"Hello     ", -42, "0001250", 200, "abc  ", 29}));
    // As a spreadsheet program writes it: bare values where they need no quotes, blanks
    // around them, and the last line without its end.
    EXPECT_EQ(readMixed("Hello world, 7 ,3.5,1,\"x,y\""),
              (Mixed{"Hello worl", 7, "0000350", 1, "x,y  ", 27}));
}

TEST(CsvRecordReading, MissingAndEmptyValuesLeaveTheirFieldsCleared) {
    // A blank line is a record of its own: two bytes are consumed and the quoted x is left for the
    // next decode.
    EXPECT_EQ(readMixed("\r\n\"x\""), (Mixed{kBlank10, 0, "0000000", 0, kBlank5, 2}));
    EXPECT_EQ(readMixed("\"a\",5\r\n"),
              (Mixed{"a" + std::string(9, ' '), 5, "0000000", 0, kBlank5, 7}));
    EXPECT_EQ(readMixed(",,,9,\"n\"\r\n"), (Mixed{kBlank10, 0, "0000000", 9, "n    ", 10}));
    EXPECT_EQ(readMixed(""), (Mixed{kBlank10, 0, "0000000", 0, kBlank5, 0}));
}

TEST(CsvRecordReading, SurplusValuesAreSkippedWholeUpToTheEndOfTheLine) {
    // The 31 bytes take in three surplus values and the line end; the comma inside the quoted x,y
    // separates nothing.
    EXPECT_EQ(readMixed("\"a\",1,2,3,\"b\",\"extra\",\"x,y\",9\r\n\"next\"").length, 31u);
    // A quoted surplus value holding a line break does not end the record.
    const Mixed m = readMixed("\"a\",1,2,3,\"b\",\"two\r\nlines\"\r\n\"next\"");
    EXPECT_EQ(m.length, 28u);
    EXPECT_EQ(m.note, "b    ");
}

TEST(CsvRecordReading, ARecordWithoutValuesSkipsItsWholeLine) {
    CsvFieldTable fields;
    ASSERT_TRUE(CsvFieldTable::build(table(0, {}), fields).ok());
    const CsvOptions options;
    Row row;
    // With no field to fill, quotes still count: the line break inside them is passed over and the
    // record ends after x, at byte 12.
    EXPECT_EQ(CsvRecordCodec(fields, options).decode("\"a,b\r\nc\",x\r\nnext", row), 12u);
    EXPECT_EQ(CsvRecordCodec(fields, options).encode(row), "\r\n");
}

TEST(CsvRecordReading, AValueLongerThanItsFieldFillsItAndTheNextValueStaysInItsColumn) {
    // TEXT takes ten characters; the rest must be skipped up to the real delimiter, or COUNT would
    // read the remainder. In the third case a doubled quote starts right after the tenth
    // character.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"\"abcdefghijklmnop\",5,1,2,\"n\"\r\n", "quoted"},
        {"abcdefghijklmnop,5,1,2,\"n\"\r\n", "bare"},
        {"\"abcdefghij\"\"k,l\"\"m\",5,1,2,\"n\"\r\n", "quotes and delimiter in the rest"},
        {"\"abcdefghijk\r\nl\",5,1,2,\"n\"\r\n", "line break in the rest"},
    };
    for (const auto& [text, what] : cases) {
        const Mixed m = readMixed(text);
        EXPECT_EQ(m.text, "abcdefghij") << what;
        EXPECT_EQ(m.count, 5) << what;
        EXPECT_EQ(m.note, "n    ") << what;
    }
}

TEST(CsvRecordReading, NumberColumnsHoldingTextReadZeroAndTheTextIsSkipped) {
    EXPECT_EQ(readMixed("\"a\",abc,1.5,7,\"n\""),
              (Mixed{"a" + std::string(9, ' '), 0, "0000150", 7, "n    ", 17}));
    EXPECT_EQ(readMixed("\"a\",\"12\",1.5,7,\"n\"").count, 0);
    // The quoted text is skipped as a unit; splitting it at its comma would shift PRICE and NOTE
    // by one column.
    const Mixed quotedComma = readMixed("\"a\",\"1,2\",1.5,7,\"n\"");
    EXPECT_EQ(quotedComma.count, 0);
    EXPECT_EQ(quotedComma.price, "0000150");
    EXPECT_EQ(quotedComma.note, "n    ");
}

TEST(CsvRecordReading, BlanksBeforeAValueAreSkippedAndBlanksAfterABareTextKept) {
    // The lone carriage return before 3 is skipped like a blank, because it takes the full
    // sequence to end the record.
    const Mixed m = readMixed("  \t x  ,\r 3,\"  q\"\r\n");
    EXPECT_EQ(m.text, "x         ");
    EXPECT_EQ(m.count, 3);
    EXPECT_EQ(readMixed("\" x\"").text, " x        ");
}

TEST(CsvRecordReading, EndOfRecordInsideQuotesBelongsToTheValueOnlyWhenOn) {
    EXPECT_EQ(readMixed("\"a\r\nb\",5\r\n").text, "a\r\nb      ");
    const Mixed off = readMixed("\"a\r\nb\",5\r\n", with({"ENDOFRECORDINQUOTE=OFF"}));
    EXPECT_EQ(off.text, "a         ");
    EXPECT_EQ(off.count, 0);
    EXPECT_EQ(off.length, 4u); // the record ends with the line break
}

TEST(CsvRecordReading, ACtrlZEndsTheRecordOnlyWithCtrlZIsEof) {
    // The literal is split because the hex escape would otherwise take the following b as another
    // digit.
    const Mixed on = readMixed("\"a\x1a"
                               "b\",5\x1a,6\r\n");
    EXPECT_EQ(on.text, "a         ");
    EXPECT_EQ(on.length, 2u); // stops before the Ctrl-Z
    const Mixed off = readMixed("\"a\x1a"
                                "b\",5\x1a,6\r\n",
                                with({"CTRLZISEOF=OFF"}));
    EXPECT_EQ(off.text, "a\x1a"
                        "b       ");
    EXPECT_EQ(off.count, 5);
    EXPECT_EQ(off.length, 12u);
}

TEST(CsvRecordReading, OtherDelimitersQuotesAndRecordEnds) {
    // QUOTE and COMMA take a character code; ENDOFRECORD and FIELDDELIMITER take a count followed
    // by that many codes, so 1,10 is a single line feed.
    EXPECT_EQ(readMixed("'it''s, ok';4\n'z'", with({"QUOTE=39", "COMMA=59", "ENDOFRECORD=1,10"})),
              (Mixed{"it's, ok  ", 4, "0000000", 0, kBlank5, 14}));
    // Empty values between tab delimiters still count: the tab is not skipped as a blank.
    EXPECT_EQ(readMixed("a\t\t\t9\tn\r\n", with({"COMMA=9"})),
              (Mixed{"a         ", 0, "0000000", 9, "n    ", 9}));
    EXPECT_EQ(readMixed("a||2||3||4||n||x\r\n", with({"FIELDDELIMITER=2,124,124"})),
              (Mixed{"a         ", 2, "0000300", 4, "n    ", 18}));
}

TEST(CsvRecordReading, WrittenRecordsReadBackAsTheyWere) {
    CsvFieldTable fields;
    ASSERT_TRUE(CsvFieldTable::build(mixedTable(), fields).ok());
    const std::vector<std::string> texts = {"a,b \"c\"", "line\r\nbreak", " x",
                                            "",          "\"\"\"",        ",,,,,,,,,"};
    for (const CsvOptions& options :
         {CsvOptions{}, with({"ALWAYSQUOTE=OFF"}), with({"QUOTE=39"})}) {
        for (const std::string& value : texts) {
            Row row(24, 0);
            CsvRecordCodec codec(fields, options);
            codec.clear(row);
            storage::writeString(row, 0, 10, value);
            storage::writeLong(row, 10, -7);
            storage::packDecimal(std::span(row).subspan(14, 4), true, "0000001");
            storage::writeString(row, 19, 5, value);
            const std::string text = codec.encode(row);
            Row back(24, 0xEE);
            // The whole text must be consumed, and since back starts as 0xEE, equality below means
            // that decode set all 24 bytes.
            EXPECT_EQ(codec.decode(text, back), text.size()) << text;
            EXPECT_EQ(back, row) << text;
        }
    }
}

} // namespace
} // namespace shv::exchange::test
