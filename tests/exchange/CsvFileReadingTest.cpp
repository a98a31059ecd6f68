/*
 * Checks how a CsvFile turns the bytes of a file into records and keeps its place among them. A
 * test puts text into the file, opens it, calls SET to start the sequence and NEXT to load one
 * record after another into the shared record buffer, where the fields are inspected. Pointers
 * count bytes from 1, and 0 stands for no current record. The last tests look at the read window
 * beneath this: its size, the mark behind its data and the reads it costs.
 */
#include "CsvFileFixture.h"
#include "storage/os/FaultyFileSystem.h"

namespace shv::exchange::test {
namespace {

using CsvFileReading = CsvFileFixture;

// Reads every record from the start: the TEXT of each, until NEXT fails.
std::vector<std::string> readAll(CsvFile& file, const std::vector<std::uint8_t>& record,
                                 int& lastError) {
    // NEXT overwrites the record buffer, so the text is copied out before the following call. SET
    // is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<std::string> texts;
    EXPECT_TRUE(file.set().ok());
    for (;;) {
        const auto read = file.next();
        if (!read.ok()) {
            lastError = read.error;
            return texts;
        }
        texts.push_back(slice(record, 0, 10));
    }
}

TEST_F(CsvFileReading, AnEmptyFileHasNoRecord) {
    putFile("");
    auto file = declare();
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    ASSERT_TRUE(file->set().ok());
    int atEnd = 0;
    ASSERT_TRUE(file->eof(atEnd).ok());
    EXPECT_EQ(atEnd, 1);
    EXPECT_EQ(file->next().error, error::kRecordNotAvailable);
    EXPECT_EQ(file->pointer(), 0u);
}

TEST_F(CsvFileReading, RecordsEndWithTheLineOrTheFile) {
    struct Case {
        const char* what;
        const char* text;
        const char* options;
        std::vector<std::string> texts;
    };
    const std::string blank(10, ' ');
    // Texts are padded to the 10 bytes of the field. With CTRLZISEOF=OFF the second record begins
    // with the Ctrl-Z; as the field then does not start with a quote, its quotes stay in the text:
    // 4 characters and 6 blanks. A line break inside quotes belongs to the field and ends no
    // record.
    const std::vector<Case> cases = {
        {"a blank line", "\r\n", "", {blank}},
        {"no final end of record",
         "\"a\",1\r\n\"b\",2",
         "",
         {"a" + std::string(9, ' '), "b" + std::string(9, ' ')}},
        {"Ctrl-Z ends the file", "\"a\",1\r\n\x1a\"b\",2\r\n", "", {"a" + std::string(9, ' ')}},
        {"Ctrl-Z is a character",
         "\"a\",1\r\n\x1a\"b\",2\r\n",
         "/CTRLZISEOF=OFF",
         {"a" + std::string(9, ' '), "\x1a\"b\"" + std::string(6, ' ')}},
        {"blank lines between",
         "\"a\"\r\n\r\n\"c\"\r\n",
         "",
         {"a" + std::string(9, ' '), blank, "c" + std::string(9, ' ')}},
        {"a quoted line break",
         "\"a\r\nb\",1\r\n\"c\"",
         "",
         {"a\r\nb" + std::string(6, ' '), "c" + std::string(9, ' ')}},
    };
    for (const Case& c : cases) {
        putFile(c.text);
        auto file = declare(c.options);
        ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok()) << c.what;
        int lastError = 0;
        EXPECT_EQ(readAll(*file, record, lastError), c.texts) << c.what;
        EXPECT_EQ(lastError, error::kRecordNotAvailable) << c.what;
        // Running out ends the sequence: NEXT keeps failing until SET.
        EXPECT_EQ(file->next().error, error::kRecordNotAvailable) << c.what;
    }
}

TEST_F(CsvFileReading, PointersPositionsAndLengthsFollowTheCurrentRecord) {
    // The records take 9, 9 and 11 bytes with their CR LF, so they start at 1, 10 and 19 and the
    // file has 29 bytes.
    putFile("\"one\",1\r\n\"two\",2\r\n\"three\",3\r\n");
    auto file = declare();
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    std::uint64_t size = 0;
    ASSERT_TRUE(file->bytes(size).ok());
    EXPECT_EQ(size, 29u); // no current record: the file size
    ASSERT_TRUE(file->set().ok());
    ASSERT_TRUE(file->next().ok());
    ASSERT_TRUE(file->next().ok());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(file->pointer(), 10u);
    ASSERT_TRUE(file->bytes(size).ok());
    EXPECT_EQ(size, 9u);
    std::array<std::uint8_t, 4> position{};
    ASSERT_TRUE(file->position(position).ok());
    // The position is the pointer as four bytes, highest first; RESET takes the same form back
    // below.
    EXPECT_EQ(position, (std::array<std::uint8_t, 4>{0, 0, 0, 10}));

    // GET reads at a pointer and leaves the sequence alone; 0 reads nothing.
    ASSERT_TRUE(file->get(1).ok());
    EXPECT_EQ(count(), 1);
    // Byte 10 belongs to the count, so the 99 would be overwritten if GET(0) loaded a record.
    record[10] = 99;
    ASSERT_TRUE(file->get(0).ok());
    EXPECT_EQ(record[10], 99);
    ASSERT_TRUE(file->next().ok());
    EXPECT_EQ(count(), 3);
    // 30 is one past the last byte. The failed GET also drops the current record, so the pointer
    // is 0 and POSITION has nothing to answer.
    EXPECT_EQ(file->get(30).error, error::kRecordNotAvailable);
    EXPECT_EQ(file->pointer(), 0u);
    EXPECT_EQ(file->position(position).error, error::kRecordNotAvailable);

    // RESET to a position, SET to a pointer.
    ASSERT_TRUE(file->reset({0, 0, 0, 10}).ok());
    ASSERT_TRUE(file->next().ok());
    EXPECT_EQ(count(), 2);
    ASSERT_TRUE(file->set(19).ok());
    ASSERT_TRUE(file->next().ok());
    EXPECT_EQ(count(), 3);
    int atEnd = 0;
    ASSERT_TRUE(file->eof(atEnd).ok());
    EXPECT_EQ(atEnd, 1);
    ASSERT_TRUE(file->reget(10).ok());
    EXPECT_EQ(count(), 2);
}

TEST_F(CsvFileReading, EofSeesACtrlZOnlyWithCtrlZIsEof) {
    putFile("\"a\"\r\n\x1a");
    for (const char* options : {"", "/CTRLZISEOF=OFF"}) {
        auto file = declare(options);
        ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
        ASSERT_TRUE(file->set().ok());
        ASSERT_TRUE(file->next().ok());
        int atEnd = 0;
        ASSERT_TRUE(file->eof(atEnd).ok());
        // The option text is empty for the default, where Ctrl-Z counts as the end. With OFF the
        // Ctrl-Z behind the record is still data to read, so EOF answers 0.
        EXPECT_EQ(atEnd, *options ? 0 : 1) << options;
    }
}

TEST_F(CsvFileReading, AFileAsASpreadsheetProgramWritesItReadsAsExpected) {
    putFile("Dune,1965,12.5,1,SF\r\n"
            "\"Gödel, Escher, Bach\",1979,\"n/a\",0,\"say \"\"hi\"\"\"\r\n"
            ",,,,\r\n"
            "Last line,-3,0.125,2,x");
    auto file = declare();
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    ASSERT_TRUE(file->set().ok());
    struct Expected {
        std::string text;
        std::int32_t count;
        std::string price;
        int flag;
        std::string note;
    };
    // Texts are cut by bytes, not characters: the ö takes two in UTF-8, so the field ends at "Es".
    // The literal is split after \xb6 because the d and e that follow would be read as part of the
    // hex escape. A price that is no number gives zero, and 0.125 is rounded to 0.13.
    const std::vector<Expected> expected = {
        {"Dune      ", 1965, "0001250", 1, "SF   "},
        {"G\xc3\xb6"
         "del, Es",
         1979, "0000000", 0, "say \""},
        {std::string(10, ' '), 0, "0000000", 0, std::string(5, ' ')},
        {"Last line ", -3, "0000013", 2, "x    "},
    };
    for (const Expected& e : expected) {
        ASSERT_TRUE(file->next().ok()) << e.text;
        EXPECT_EQ(text(), e.text);
        EXPECT_EQ(count(), e.count) << e.text;
        // The price is packed into the 4 bytes at 14 as 7 digits, two of them decimals: 12.5
        // becomes 0001250.
        const auto price = storage::unpackDecimal(std::span(record).subspan(14, 4));
        ASSERT_TRUE(price);
        EXPECT_EQ(price->digits, e.price) << e.text;
        EXPECT_EQ(record[18], e.flag) << e.text;
        EXPECT_EQ(slice(record, 19, 5), e.note) << e.text;
    }
    EXPECT_EQ(file->next().error, error::kRecordNotAvailable);
}

TEST_F(CsvFileReading, ALineLongerThanTheReadWindowIsStillOneRecord) {
    // STRING(100) and LONG: a 200-byte buffer for a shared open, the window the same.
    auto declaration =
        table(104, {field(FieldType::String, 0, 100), field(FieldType::Long, 100, 4)});
    // The first record takes 5002 + 2 + 2 = 5006 bytes, more than 23 windows of 214. Its text is
    // cut at 100, yet the 7 behind it must still be found. The 3000 blanks before the unquoted x
    // are skipped and do not fill the field.
    const std::string longValue(5000, 'v');
    putFile("\"" + longValue + "\",7\r\n\"short\",8\r\n" + std::string(3000, ' ') + "x,9");
    auto file = declare({}, declaration);
    ASSERT_TRUE(file->open(kReadWriteDenyNone).ok());
    EXPECT_EQ(file->options().bufferSize, 512u); // the window: 2 + 2 x 2 + 2 x 104 = 214
    ASSERT_TRUE(file->set().ok());
    ASSERT_TRUE(file->next().ok());
    EXPECT_EQ(slice(record, 0, 100), std::string(100, 'v'));
    EXPECT_EQ(*storage::readLong(record, 100), 7);
    std::uint64_t length = 0;
    ASSERT_TRUE(file->bytes(length).ok());
    EXPECT_EQ(length, 5006u);
    ASSERT_TRUE(file->next().ok());
    EXPECT_EQ(slice(record, 0, 5), "short");
    EXPECT_EQ(*storage::readLong(record, 100), 8);
    ASSERT_TRUE(file->next().ok());
    EXPECT_EQ(slice(record, 0, 2), "x ");
    EXPECT_EQ(*storage::readLong(record, 100), 9);
    EXPECT_EQ(file->next().error, error::kRecordNotAvailable);
}

TEST_F(CsvFileReading, TheWindowIsSmallForShortRecordsAndMarkedAtTheEndOfTheData) {
    // The 100 records come to 1290 bytes, so neither the end of the file nor the 512-byte buffer
    // is what limits the window to 60 bytes.
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "\"record\"," + std::to_string(i) + "\r\n";
    putFile(text);
    auto file = declare();
    ASSERT_TRUE(file->open(kReadWriteDenyNone).ok()); // 512 bytes, QUICKSCAN off
    ASSERT_TRUE(file->set().ok());
    ASSERT_TRUE(file->next().ok());
    // the longer sequence (2) + 2 x 5 entries + 2 x 24 bytes
    EXPECT_EQ(file->buffer().valid(), 60u);
    ASSERT_TRUE(file->close().ok());

    putFile("\"a\",1\r\n");
    auto shortFile = declare();
    ASSERT_TRUE(shortFile->open(kReadWriteDenyWrite).ok());
    ASSERT_TRUE(shortFile->set().ok());
    ASSERT_TRUE(shortFile->next().ok());
    // The file ends before 60 bytes are reached, so just its 7 are valid, with a Ctrl-Z (26)
    // behind them.
    EXPECT_EQ(shortFile->buffer().valid(), 7u);
    EXPECT_EQ(shortFile->buffer().byteAfterWindow(), 26);
}

TEST_F(CsvFileReading, WithQuickScanAWindowInTheBufferIsReadOnce) {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "\"r\"," + std::to_string(i) + "\r\n";
    putFile(text);
    storage::os::FaultyFileSystem counting(fileSystem);
    for (const bool quickScan : {true, false}) {
        CsvDeclaration declared{mixedTable(), quickScan ? "/FILEBUFFERS=1" : "/QUICKSCAN=OFF"};
        // The record needs its 24 bytes before OPEN, which refuses a buffer shorter than the
        // declaration.
        record.resize(24);
        CsvFile file(declared, record, counting);
        file.setName(kPath);
        ASSERT_TRUE(file.open(kReadWriteDenyWrite).ok());
        // Reset after OPEN, so that its own calls do not count.
        counting.resetCounters();
        ASSERT_TRUE(file.set().ok());
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(file.next().ok());
        // A 60-byte window holds five or more of these 8- and 9-byte records.
        EXPECT_EQ(counting.calls(storage::os::FaultyCall::kRead), quickScan ? 1u : 5u);
        // Going back to the first record costs no read with QUICKSCAN, as its bytes are still in
        // the buffer; without it a sixth read follows.
        ASSERT_TRUE(file.get(1).ok());
        EXPECT_EQ(counting.calls(storage::os::FaultyCall::kRead), quickScan ? 1u : 6u);
    }
}

} // namespace
} // namespace shv::exchange::test
