// The exchange record of the conversions: the book record's 37 fields, 14516 bytes, written and
// read through the record-level API straight from and into a BookRecord.
#include "CsvFileFixture.h"
#include "catalogue/BookRecord.h"
#include "catalogue/BookTable.h"

#include <algorithm>
#include <cstring>

namespace shv::exchange::test {
namespace {

// The declaration is built from the catalogue's own field table, so a changed offset or size there
// reaches these tests without an edit. Element size and total size are both the field's size, as
// no field is declared with a dimension.
storage::TableDeclaration exchangeDeclaration() {
    storage::TableDeclaration declared;
    declared.recordLength = static_cast<std::uint16_t>(catalogue::kBookRecordSize);
    declared.createAllowed = true;
    for (const catalogue::FieldInfo& info : catalogue::kBookFields) {
        FieldDeclaration field;
        field.type = static_cast<FieldType>(info.type);
        field.offset = info.offset;
        field.elementSize = info.size;
        field.totalSize = info.size;
        field.places = info.places;
        field.nesting = info.nesting;
        field.label = "CSV:" + std::string(info.name);
        declared.fields.push_back(field);
    }
    return declared;
}

// This is a view of the book's own bytes, not a copy: decoding into it changes the book, and the
// book must outlive the span.
std::span<std::uint8_t> bytesOf(catalogue::BookRecord& book) {
    return {reinterpret_cast<std::uint8_t*>(&book), sizeof(book)};
}

catalogue::BookRecord liveBook() {
    catalogue::BookRecord book;
    book.TITLE = "Dune";
    book.TITLEKEY = "DUNE";
    book.CREATEDDATE() = 80000;
    book.CREATEDTIME() = 360001;
    book.CHANGEDDATE() = 80001;
    book.CHANGEDTIME() = 1;
    return book;
}

TEST(CsvExchangeRecord, ALiveBookWithOnlyATitleGivesThirtyFiveValues) {
    CsvFieldTable fields;
    ASSERT_TRUE(CsvFieldTable::build(exchangeDeclaration(), fields).ok());
    catalogue::BookRecord book = liveBook();
    const CsvOptions options;
    const CsvRecordCodec codec(fields, options);

    // Groups and overlays give no value of their own, which is how 37 fields come to 35 values.
    // Empty strings are the default here, so only numbers and filled texts are set by index.
    std::vector<std::string> values(35, "\"\"");
    values[0] = "\"Dune\"";
    values[2] = values[11] = "0.00";
    values[23] = "0";
    values[24] = "80000";
    values[25] = "360001";
    values[26] = "80001";
    values[27] = "1";
    values[31] = "\"DUNE\"";
    values[32] = "0";
    std::string line;
    // A comma goes in front of each value but the first. Testing the line for emptiness works
    // because even an empty text is two quotes long.
    for (const std::string& value : values)
        line += (line.empty() ? "" : ",") + value;
    EXPECT_EQ(codec.encode(bytesOf(book)), line + "\r\n");
}

TEST(CsvExchangeRecord, ABookReadsBackByteForByte) {
    CsvFieldTable fields;
    ASSERT_TRUE(CsvFieldTable::build(exchangeDeclaration(), fields).ok());
    catalogue::BookRecord book = liveBook();
    // The line break and the quotes lie inside a value, so decode must not end the record at the
    // first CR LF. The returned size, equal to the whole text, proves that it went on to the real
    // end.
    book.CONTENTS = "First line,\r\nsecond \"quoted\" line";
    book.CAST = std::string(8000, 'c');
    book.DELETED = 1;
    ASSERT_TRUE(book.BUYPRICE.set(*catalogue::Decimal::parse("-12.5")).ok());
    const CsvOptions options;
    const CsvRecordCodec codec(fields, options);
    const std::string text = codec.encode(bytesOf(book));

    catalogue::BookRecord back;
    // The book read into is filled with 0xEE first, so a byte that decode fails to write shows up
    // in the comparison.
    std::fill_n(reinterpret_cast<std::uint8_t*>(&back), sizeof(back), std::uint8_t{0xEE});
    EXPECT_EQ(codec.decode(text, bytesOf(back)), text.size());
    EXPECT_EQ(std::memcmp(&back, &book, sizeof(book)), 0);
}

using CsvExchangeFile = CsvFileFixture;

TEST_F(CsvExchangeFile, OpenedAsTheConversionsOpenItTheBufferHoldsTwoRecords) {
    auto file = declare({}, exchangeDeclaration());
    ASSERT_TRUE(file->create().ok());
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    // The size counts record lengths, not lines of text: 2 times 14516 is 29032. The lines of this
    // book are far shorter than that.
    EXPECT_EQ(file->buffer().size(), 29032u);
    EXPECT_TRUE(file->buffer().buffered());
    catalogue::BookRecord book = liveBook();
    std::memcpy(record.data(), &book, sizeof(book));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(file->append().ok());
    ASSERT_TRUE(file->close().ok());
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    ASSERT_TRUE(file->set().ok());
    for (int i = 0; i < 3; ++i) {
        // The record is cleared before each NEXT, so a match cannot come from the bytes of the row
        // before.
        std::fill(record.begin(), record.end(), 0);
        ASSERT_TRUE(file->next().ok());
        EXPECT_EQ(std::memcmp(record.data(), &book, sizeof(book)), 0);
    }
    EXPECT_EQ(file->next().error, error::kRecordNotAvailable);
}

} // namespace
} // namespace shv::exchange::test
