// TOCSV and FROMCSV over the file interface: what crosses over, in which order, and how a
// failure ends a conversion.
#include "ConversionFixture.h"
#include "exchange/AssignRecord.h"
#include "exchange/TargetName.h"
#include "storage/os/FaultyFileSystem.h"

#include <cerrno>

namespace shv::exchange::test {
namespace {

using storage::os::FaultyCall;
using storage::os::FaultyFileSystem;
using storage::os::MemoryFileSystem;

// Gives each test a fresh file system in memory with the folder /books. exportTo and importFrom
// open a session for a single conversion and drop it before returning, so the bytes in fileSystem
// are all that passes from one call to the next.
class ConversionTest : public ::testing::Test {
protected:
    ConversionTest() { fileSystem.makeDirectory("/books"); }

    std::string text(const std::string& path) const {
        const auto bytes = fileSystem.contents(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
    void putText(const std::string& path, const std::string& text) {
        ASSERT_EQ(fileSystem.setFile(path, std::vector<std::uint8_t>(text.begin(), text.end())), 0);
    }
    ConversionResult exportTo(const std::string& source, const std::string& target) {
        ConversionSession session(fileSystem);
        return TOCSV(session.files()).run(source, target);
    }
    ConversionResult importFrom(const std::string& source, const std::string& target) {
        ConversionSession session(fileSystem);
        return FROMCSV(session.files()).run(source, target);
    }

    MemoryFileSystem fileSystem;
};

TEST_F(ConversionTest, ExportThenImportGivesBackTheSameRecordsInTheSameOrder) {
    const std::vector<BookRecord> books = sampleBooks();
    writeCatalogue(fileSystem, "/books/Home.shv", books);

    // Both conversions log into this list, which keeps the callbacks in call order. With the six
    // sample records the export gives 1 + 6 * 2 + 1 = 14 events and the import 1 + 6 + 1 = 8.
    std::vector<std::string> events;
    ConversionEvents watch;
    watch.showWindow = [&] { events.push_back("show"); };
    watch.exclamation = [&] { events.push_back("beep"); };
    watch.showCount = [&](std::uint32_t count) { events.push_back(std::to_string(count)); };
    watch.closeWindow = [&] { events.push_back("close"); };
    ConversionSession session(fileSystem);
    const ConversionResult exported =
        TOCSV(session.files(), watch).run("/books/Home.shv", "/books/Home.CSV");
    ASSERT_TRUE(exported.ok()) << exported.error.message();
    EXPECT_EQ(exported.COUNT, books.size());
    std::vector<std::string> expected{"show"};
    for (std::size_t n = 1; n <= books.size(); ++n) {
        expected.push_back("beep");
        expected.push_back(std::to_string(n));
    }
    expected.push_back("close");
    EXPECT_EQ(events, expected);

    // One line per record, the header record first.
    const std::vector<std::string> lines = csvLines(text("/books/Home.CSV"));
    // The notes of the second Dune record hold three line breaks inside quotes. csvLines keeps
    // them within their line, so the count is 6; a split at each CR LF would give 9.
    ASSERT_EQ(lines.size(), books.size());
    EXPECT_EQ(lines[0].substr(0, 11), "\"\",\"\",0.00,");
    // These numbers are columns 24 to 28: the deleted flag, then the date and time of CREATED and
    // of CHANGED. The header record shows the same pair twice because headerRecord copies one into
    // the other.
    EXPECT_NE(lines[0].find(",0,82000,3600001,82000,3600001,"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(",1,82001,100,82002,10,"), std::string::npos) << lines[1];

    events.clear();
    const ConversionResult imported =
        FROMCSV(session.files(), watch).run("/books/Home.CSV", "/books/Again.shv");
    ASSERT_TRUE(imported.ok()) << imported.error.message();
    EXPECT_EQ(imported.COUNT, books.size());
    std::vector<std::string> expectedImport{"show"};
    for (std::size_t n = 1; n <= books.size(); ++n) {
        expectedImport.push_back(std::to_string(n));
    }
    expectedImport.push_back("close");
    EXPECT_EQ(events, expectedImport); // no beeps on the way in

    const std::vector<BookRecord> again = readCatalogue(fileSystem, "/books/Again.shv");
    ASSERT_EQ(again.size(), books.size());
    for (std::size_t i = 0; i < books.size(); ++i) {
        // Whole records are compared byte for byte, so padding, the unused end of CAST and the
        // Windows-1252 bytes count as well as the visible text.
        EXPECT_TRUE(sameBytes(again[i], books[i])) << "record " << i;
    }
    // The source files are untouched, and exporting the copy gives the same text again.
    EXPECT_TRUE(exportTo("/books/Again.shv", "/books/Again.CSV").ok());
    EXPECT_EQ(text("/books/Again.CSV"), text("/books/Home.CSV"));
}

TEST_F(ConversionTest, ImportBuildsEveryKeyOfTheNewCatalogue) {
    // Line, title and author order all differ here: the lines give Zed Amy Max, the titles Max Zed
    // Amy, the authors Amy Max Zed. The string checked at the end can therefore come only from
    // author order.
    putText("/books/list.csv", "\"B\",\"\",0,\"\",\"\",\"\",\"Zed\"\r\n"
                               "\"C\",\"\",0,\"\",\"\",\"\",\"Amy\"\r\n"
                               "\"A\",\"\",0,\"\",\"\",\"\",\"Max\"\r\n");
    ASSERT_TRUE(importFrom("/books/list.csv", "/books/list.SHV").ok());

    ConversionSession session(fileSystem);
    BookRecord MOV;
    storage::DeclaredFile table;
    table.name = "/books/list.SHV";
    table.declaration = catalogue::bookEngineDeclaration();
    table.bind(catalogue::recordBytes(MOV));
    ASSERT_EQ(session.files().open(table, kCatalogueMode).error, 0);
    // The three lines stop at column 7, so their creation date and value stay cleared alike. A
    // count of 3 under those keys requires equal entries to be kept side by side, not merged or
    // refused.
    for (int key : {0, 8, 9, 23}) { // CREATEDKEY, TITLEKEYKEY, AUTHORKEYKEY, VALUEKEY
        std::uint32_t count = 0;
        ASSERT_EQ(session.files().records(table, key, count).error, 0);
        EXPECT_EQ(count, 3u) << "key " << key;
    }
    // Walking the author key gives the rows in author order.
    storage::SetRequest byAuthor;
    // A plain set starts in record order, as readCatalogue uses it; KeyOrder with a key number
    // makes next follow that key instead.
    byAuthor.form = storage::SetRequest::Form::KeyOrder;
    byAuthor.key = 9; // AUTHORKEYKEY
    ASSERT_EQ(session.files().set(table, byAuthor).error, 0);
    std::string authors;
    while (session.files().next(table).ok()) {
        authors += MOV.AUTHOR.text() + " ";
    }
    EXPECT_EQ(authors, "Amy Max Zed ");
    session.files().close(table);
}

TEST_F(ConversionTest, ImportReplacesTheBookTableAndLeavesOtherTablesOfTheFile) {
    writeCatalogue(fileSystem, "/books/Home.shv", sampleBooks());
    // The part after the backslash and exclamation mark names a second table in the same physical
    // file. Both calls therefore fill one file, and the import below must replace just one of its
    // tables.
    writeCatalogue(fileSystem, "/books/Home.shv\\!KEEP", {headerRecord(), book("Kept", "", 0, 1)});
    putText("/books/list.csv", "\"Only\"\r\n");

    const ConversionResult imported = importFrom("/books/list.csv", "/books/Home.shv");
    ASSERT_TRUE(imported.ok()) << imported.error.message();
    EXPECT_EQ(imported.COUNT, 1u);
    const std::vector<BookRecord> replaced = readCatalogue(fileSystem, "/books/Home.shv");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].TITLE.trimmed(), "Only");
    const std::vector<BookRecord> kept = readCatalogue(fileSystem, "/books/Home.shv\\!KEEP");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].TITLE.trimmed(), "Kept");
    EXPECT_EQ(text("/books/list.csv"), "\"Only\"\r\n");
}

TEST_F(ConversionTest, LinesThatDoNotParseImportWhatTheyHold) {
    // Missing values, surplus values, text in a number column, a blank line, an overlong title,
    // and a last line whose quote never closes (it runs to the end of the file).
    const std::string overlong(130, 'x');
    putText("/books/odd.csv", "\"Short\"\r\n"
                              "\"Surplus\",\"1\",2.5,\"g\",\"d\",\"c\",\"a\",\"r\",\"l\",\"n\","
                              "\"e\",3,\"i\",\"c\",\"p\",\"1\",\"p\",\"2\",\"c\",\"r\",\"l\",\"d\","
                              "\"g\",0,1,2,3,4,\"ak\",\"s2\",\"s3\",\"tk\",0,\"notes\",\"cast\","
                              "\"more\",\"and more\"\r\n"
                              "\"Price in words\",\"\",twelve,\"\",\"\",\"Cat\"\r\n"
                              "\r\n"
                              "\"" +
                                  overlong +
                                  "\",\"\",1.00\r\n"
                                  "\"Open quote,0,\"\"x\r\n");
    const ConversionResult imported = importFrom("/books/odd.csv", "/books/odd.SHV");
    ASSERT_TRUE(imported.ok()) << imported.error.message();
    const std::vector<BookRecord> rows = readCatalogue(fileSystem, "/books/odd.SHV");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(imported.COUNT, 6u);
    EXPECT_EQ(rows[0].TITLE.trimmed(), "Short");
    EXPECT_EQ(rows[0].AUTHOR.trimmed(), "");
    // CAST is column 35, the last one. The line goes on with two more values, which are dropped
    // without disturbing the fields before them.
    EXPECT_EQ(rows[1].CAST.trimmed(), "cast");
    EXPECT_EQ(rows[1].CHANGEDTIME(), 4);
    // Text that is no number reads as zero, and the columns after it keep their place, so Cat
    // still lands in column 6. A real number too large for its field is treated differently: it
    // ends the import.
    EXPECT_EQ(rows[2].BUYPRICE.get()->toText(), "0.00");
    EXPECT_EQ(rows[2].CATEGORY.trimmed(), "Cat");
    EXPECT_TRUE(sameBytes(rows[3], BookRecord())); // the blank line: every field cleared
    // The title field takes 100 of the 130 characters. The rest is cut and does not spill into the
    // next columns, as the price of 1.00 shows.
    EXPECT_EQ(rows[4].TITLE.trimmed(), overlong.substr(0, 100));
    EXPECT_EQ(rows[4].VALUE.get()->toText(), "0.00");
    EXPECT_EQ(rows[4].BUYPRICE.get()->toText(), "1.00");
    // With no closing quote, the commas become part of the title. The comparison takes its first
    // 13 characters, up to and including the comma after the 0.
    EXPECT_EQ(rows[5].TITLE.trimmed().substr(0, 13), "Open quote,0,");
}

// A line of the exchange file with a title and the given values in the price columns (3 and
// 12) and the creation date column (25); the other columns are left out or empty.
std::string exchangeLine(const std::string& title, const std::string& buyPrice,
                         const std::string& value, const std::string& createdDate) {
    std::string line = "\"" + title + "\",\"\"," + buyPrice;
    // Eight empty values fill columns 4 to 11, and the second loop puts eleven in columns 13 to
    // 23. The line ends at column 28, so columns 29 to 35 are missing and their fields stay
    // cleared.
    for (int column = 4; column <= 11; ++column)
        line += ",\"\"";
    line += "," + value;
    for (int column = 13; column <= 23; ++column)
        line += ",\"\"";
    line += ",0," + createdDate + ",1,2,3";
    return line + "\r\n";
}

TEST_F(ConversionTest, ANumberThatDoesNotFitItsFieldEndsTheImportAtItsLineAndColumn) {
    struct Case {
        std::string badLine;
        std::string detail;
    };
    // Each bad value breaks a limit in its own way. The price fields hold up to 99999.99, so
    // 123456789 is too large as it stands, while 99999.995 passes the limit only by rounding to
    // 100000.00. The date is a 32-bit number ending at 2147483647, far below 99999999999.
    const std::vector<Case> cases = {
        {exchangeLine("Big price", "123456789", "0.00", "82000"),
         "The value 123456789 in line 4, column 3 does not fit its field"},
        {exchangeLine("Rounds up", "1.00", "99999.995", "82000"),
         "The value 99999.995 in line 4, column 12 does not fit its field"},
        {exchangeLine("Far future", "1.00", "2.00", "99999999999"),
         "The value 99999999999 in line 4, column 25 does not fit its field"},
    };
    for (const Case& c : cases) {
        // The second record's notes hold a line break, so the bad value stands in line 4.
        const std::string good = exchangeLine("Fine", "99999.99", "-99999.99", "2147483647");
        std::string notes = good;
        // The two characters replaced are the closing CR LF. In their place come the empty columns
        // 29 to 32, a 0 in column 33 and the notes in column 34, followed by a new CR LF.
        notes.replace(notes.size() - 2, 2, ",\"\",\"\",\"\",\"\",0,\"two\r\nlines\"\r\n");
        putText("/books/list.csv", good + notes + c.badLine + good);
        // The target must be absent at the start of each case, or the exists check below could not
        // tell whether this import made it.
        fileSystem.remove("/books/list.SHV");
        const ConversionResult result = importFrom("/books/list.csv", "/books/list.SHV");
        EXPECT_FALSE(result.ok()) << c.detail;
        EXPECT_EQ(result.error.code, error::kInvalidDataFile) << c.detail;
        EXPECT_EQ(result.error.operation, "NEXT");
        EXPECT_EQ(result.error.detail, c.detail);
        EXPECT_EQ(result.error.message(), "Error: Invalid Data File\n" + c.detail);
        EXPECT_EQ(result.COUNT, 2u);
        // An import that did not end well makes no catalogue, not one of the lines before it.
        EXPECT_FALSE(fileSystem.exists("/books/list.SHV")) << c.detail;
    }
    // The lines that fit, without the bad one, import whole: no value is zero or wrapped.
    const std::string good = exchangeLine("Fine", "99999.99", "-99999.99", "2147483647");
    std::string notes = good;
    notes.replace(notes.size() - 2, 2, ",\"\",\"\",\"\",\"\",0,\"two\r\nlines\"\r\n");
    putText("/books/list.csv", good + notes);
    ASSERT_TRUE(importFrom("/books/list.csv", "/books/list.SHV").ok());
    const std::vector<BookRecord> rows = readCatalogue(fileSystem, "/books/list.SHV");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].BUYPRICE.get()->toText(), "99999.99");
    EXPECT_EQ(rows[0].VALUE.get()->toText(), "-99999.99");
    EXPECT_EQ(rows[0].CREATEDDATE(), 2147483647);
    EXPECT_EQ(rows[1].CONTENTS.trimmed(), "two\r\nlines");
}

TEST_F(ConversionTest, LinesEndingWithALineFeedAloneImportOneRecordEach) {
    // As a spreadsheet on Linux or macOS saves it: line feeds only, also inside the notes.
    const std::string lines =
        "\"Header\"\n"
        "\"Dune\",\"\",12.50,\"\",\"\",\"SF\",\"Herbert\"\n"
        "\"Emma\",\"\",3.00\n"
        "\"Notes\",\"\",0.00,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",0.00,\"\","
        "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",0,1,2,3,4,\"\",\"\","
        "\"\",\"\",0,\"one\ntwo\"\n"
        "\"Last, without an end\"";
    // The text has six physical lines but five records: the line feed between one and two is
    // quoted, and the last record ends with the file.
    putText("/books/unix.csv", lines);
    const ConversionResult imported = importFrom("/books/unix.csv", "/books/unix.SHV");
    ASSERT_TRUE(imported.ok()) << imported.error.message();
    EXPECT_EQ(imported.COUNT, 5u);
    const std::vector<BookRecord> rows = readCatalogue(fileSystem, "/books/unix.SHV");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].TITLE.trimmed(), "Dune");
    EXPECT_EQ(rows[1].AUTHOR.trimmed(), "Herbert");
    EXPECT_EQ(rows[1].BUYPRICE.get()->toText(), "12.50");
    EXPECT_EQ(rows[2].TITLE.trimmed(), "Emma");
    EXPECT_EQ(rows[2].CATEGORY.trimmed(), "");
    EXPECT_EQ(rows[3].CONTENTS.trimmed(), "one\ntwo");
    EXPECT_EQ(rows[4].TITLE.trimmed(), "Last, without an end");
    EXPECT_EQ(text("/books/unix.csv"), lines);

    // A file of carriage return and line feed lines whose first record holds a line feed alone
    // inside quotes keeps its own line ends.
    putText("/books/dos.csv", "\"A\",\"\",0.00,\"\",\"\",\"\",\"x\ny\"\r\n\"B\"\r\n");
    const ConversionResult dos = importFrom("/books/dos.csv", "/books/dos.SHV");
    ASSERT_TRUE(dos.ok()) << dos.error.message();
    const std::vector<BookRecord> dosRows = readCatalogue(fileSystem, "/books/dos.SHV");
    ASSERT_EQ(dosRows.size(), 2u);
    EXPECT_EQ(dosRows[0].AUTHOR.trimmed(), "x\ny");
    EXPECT_EQ(dosRows[1].TITLE.trimmed(), "B");
}

TEST_F(ConversionTest, TargetNamesReplaceTheExtensionOfTheFileName) {
    // Only a dot after the last slash or backslash starts an extension. So archive.2024.shv loses
    // just .shv, my.books/Home has nothing to lose and gains .CSV, and the bare dot ending Home.
    // is reused, not doubled.
    const struct {
        const char* source;
        const char* extension;
        const char* target;
    } cases[] = {
        {"C:\\Books\\Home.shv", "CSV", "C:\\Books\\Home.CSV"},
        {"C:\\My.Books\\Home.shv", "CSV", "C:\\My.Books\\Home.CSV"},
        {"/home/me/my.books/list.csv", "SHV", "/home/me/my.books/list.SHV"},
        {"list.csv", "SHV", "list.SHV"},
        {"archive.2024.shv", "CSV", "archive.2024.CSV"},
        {"/home/me/my.books/Home", "CSV", "/home/me/my.books/Home.CSV"},
        {"Home.", "CSV", "Home.CSV"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(targetName(c.source, c.extension), c.target) << c.source;
    }
}

TEST_F(ConversionTest, AssignRecordCopiesEveryFieldAndClearsTheTargetFirst) {
    const std::vector<BookRecord> books = sampleBooks();
    for (const BookRecord& source : books) {
        // The target starts out filled, with text in fields that the header and untitled samples
        // leave blank and a CAST of 8000 characters. Anything left over from it shows up as a
        // differing byte.
        BookRecord target = book("Left over", "Someone", 1, 99);
        target.CAST = std::string(8000, 'z');
        ASSIGNRECORD(source, target);
        EXPECT_TRUE(sameBytes(target, source));
    }
}

TEST_F(ConversionTest, MissingFilesAndFoldersEndTheConversionWithTheirError) {
    writeCatalogue(fileSystem, "/books/Home.shv", sampleBooks());
    const auto before = fileSystem.contents("/books/Home.shv");

    // The source is opened before the target is made, so a missing source leaves no empty target
    // behind.
    const ConversionResult noCsv = importFrom("/books/missing.csv", "/books/missing.SHV");
    EXPECT_EQ(noCsv.error.code, error::kFileNotFound);
    EXPECT_EQ(noCsv.error.text, "File Not Found");
    EXPECT_EQ(noCsv.error.message(), "Error: File Not Found");
    EXPECT_EQ(noCsv.error.operation, "OPEN");
    EXPECT_EQ(noCsv.COUNT, 0u);
    EXPECT_FALSE(fileSystem.exists("/books/missing.SHV"));

    const ConversionResult noCatalogue = exportTo("/books/missing.shv", "/books/missing.CSV");
    EXPECT_EQ(noCatalogue.error.code, error::kFileNotFound);
    EXPECT_FALSE(fileSystem.exists("/books/missing.CSV"));

    const ConversionResult noFolder = exportTo("/books/Home.shv", "/nowhere/Home.CSV");
    // The two drivers report a missing folder differently: creating the text file gives 3, Path
    // Not Found, while creating the catalogue further down gives File Not Found. There the
    // operation CREATE tells it from a missing source, which fails at OPEN.
    EXPECT_EQ(noFolder.error.code, 3);
    EXPECT_EQ(noFolder.error.text, "Path Not Found");
    EXPECT_EQ(noFolder.error.operation, "CREATE");
    EXPECT_EQ(noFolder.error.file, "/nowhere/Home.CSV");
    EXPECT_EQ(noFolder.COUNT, 0u);
    EXPECT_EQ(fileSystem.contents("/books/Home.shv"), before);

    putText("/books/list.csv", "\"A\"\r\n");
    const ConversionResult noCatalogueFolder = importFrom("/books/list.csv", "/nowhere/list.SHV");
    EXPECT_EQ(noCatalogueFolder.error.code, error::kFileNotFound);
    EXPECT_EQ(noCatalogueFolder.error.operation, "CREATE");
}

TEST_F(ConversionTest, ExportOntoItsOwnSourceIsRefusedAndLosesNothing) {
    writeCatalogue(fileSystem, "/books/Home.CSV", sampleBooks());
    const auto before = fileSystem.contents("/books/Home.CSV");
    // targetName swaps .CSV for .CSV and so gives back the source path. Creating the target would
    // empty the very file being read, so the refusal has to come before a byte is lost.
    const ConversionResult onto = exportTo("/books/Home.CSV", targetName("/books/Home.CSV", "CSV"));
    EXPECT_FALSE(onto.ok());
    EXPECT_EQ(onto.error.operation, "CREATE");
    EXPECT_EQ(fileSystem.contents("/books/Home.CSV"), before);
    EXPECT_EQ(readCatalogue(fileSystem, "/books/Home.CSV").size(), sampleBooks().size());
}

TEST_F(ConversionTest, AnImportOfATextFileThatIsNoCatalogueLeavesTheTarget) {
    putText("/books/list.csv", "\"A\"\r\n");
    putText("/books/notes.shv", "not a catalogue");
    // Replacing the book table needs a target that already is a catalogue. This one is plain text,
    // so the import refuses it and keeps its contents instead of writing a new catalogue over
    // them.
    const ConversionResult result = importFrom("/books/list.csv", "/books/notes.shv");
    EXPECT_EQ(result.error.code, error::kInvalidDataFile);
    EXPECT_EQ(text("/books/notes.shv"), "not a catalogue");
}

// A source whose reads start failing half way: the loop ends with the read's error instead of
// appending the same buffer again and again.
TEST_F(ConversionTest, AnUnreadableSourceEndsTheExportWithItsError) {
    // The 61 records, most with 3000 characters of notes, make the export read its source many
    // times, so a failure half way falls inside the record loop and not in the opening.
    std::vector<BookRecord> books{headerRecord()};
    for (int i = 0; i < 60; ++i) {
        BookRecord b = book("Book " + std::to_string(i), "Author", 0, i + 1);
        b.CONTENTS = std::string(3000, static_cast<char>('a' + i % 26));
        books.push_back(b);
    }
    writeCatalogue(fileSystem, "/books/Home.shv", books);

    FaultyFileSystem faulty(fileSystem);
    {
        ConversionSession session(faulty);
        ASSERT_TRUE(TOCSV(session.files()).run("/books/Home.shv", "/books/Home.CSV").ok());
    }
    // The run without faults measures how many reads a whole export needs; the runs below start
    // failing at half that number, counted afresh after resetCounters.
    const std::size_t reads = faulty.calls(FaultyCall::kRead);
    ASSERT_GT(reads, 10u);
    for (int failure : {EIO, EFBIG}) {
        faulty.clearFaults();
        faulty.resetCounters();
        faulty.failFrom(FaultyCall::kRead, reads / 2, failure);
        ConversionSession session(faulty);
        const ConversionResult result =
            TOCSV(session.files()).run("/books/Home.shv", "/books/Home.CSV");
        EXPECT_FALSE(result.ok());
        // kRecordNotAvailable is how next reports the end of the records. A read failure must not
        // come out as that code, or a cut-off export would pass for a complete one.
        EXPECT_NE(result.error.code, error::kRecordNotAvailable);
        EXPECT_EQ(result.error.operation, "NEXT");
        EXPECT_LT(result.COUNT, books.size());
        EXPECT_GT(result.COUNT, 0u);
        // What was converted before the failure is in the file, each record once.
        faulty.clearFaults();
        EXPECT_EQ(csvLines(text("/books/Home.CSV")).size(), result.COUNT);
    }
}

// The same for an import: a text file whose reads fail half way ends the loop with the error;
// the records appended before it stay in the new catalogue.
TEST_F(ConversionTest, AnUnreadableSourceEndsTheImportWithItsError) {
    std::string lines;
    for (int i = 0; i < 60; ++i) {
        lines +=
            "\"Book " + std::to_string(i) + "\",\"\",0.00,\"" + std::string(3000, 'x') + "\"\r\n";
    }
    putText("/books/list.csv", lines);
    FaultyFileSystem faulty(fileSystem);
    // The counter covers every file used through faulty, so the right read cannot be worked out
    // from the length of the text. The callback notes the counter when the tenth record is
    // reported.
    std::size_t readsAtTen = 0;
    {
        ConversionEvents events;
        events.showCount = [&](std::uint32_t count) {
            if (count == 10) {
                readsAtTen = faulty.calls(FaultyCall::kRead);
            }
        };
        ConversionSession session(faulty);
        ASSERT_TRUE(
            FROMCSV(session.files(), events).run("/books/list.csv", "/books/list.SHV").ok());
    }
    ASSERT_GT(readsAtTen, 0u);
    ASSERT_EQ(fileSystem.remove("/books/list.SHV"), 0); // the second run makes it anew as well
    faulty.resetCounters();
    faulty.failFrom(FaultyCall::kRead, readsAtTen + 1, EIO); // every read after the tenth book
    ConversionSession session(faulty);
    const ConversionResult result =
        FROMCSV(session.files()).run("/books/list.csv", "/books/list.SHV");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error.operation, "NEXT");
    EXPECT_EQ(result.error.code, EIO);
    // Text already buffered when the reads begin to fail can still give records beyond the tenth,
    // so the count is checked as a range and not as exactly 10.
    EXPECT_GE(result.COUNT, 10u);
    EXPECT_LT(result.COUNT, 60u);
    faulty.clearFaults();
    // COUNT still tells how many records were converted, but a failed import leaves no new
    // catalogue, so a half-filled one cannot be mistaken for the whole.
    EXPECT_FALSE(fileSystem.exists("/books/list.SHV")) << "no catalogue of the lines before it";
    EXPECT_EQ(text("/books/list.csv"), lines);
}

// A catalogue whose pages are damaged half way: the engine reports 90 and keeps refusing the
// table, which a loop that only stops at 33 would read for ever.
TEST_F(ConversionTest, ADamagedCatalogueEndsTheExportWithError90) {
    std::vector<BookRecord> books{headerRecord()};
    for (int i = 0; i < 60; ++i) {
        BookRecord b = book("Book " + std::to_string(i), "Author", 0, i + 1);
        b.CONTENTS = std::string(3000, static_cast<char>('a' + i % 26));
        b.CAST = std::to_string(i * 7919);
        books.push_back(b);
    }
    writeCatalogue(fileSystem, "/books/Home.shv", books);
    std::vector<std::uint8_t> bytes = *fileSystem.contents("/books/Home.shv");
    // The damage needs more than 8192 bytes to fit: it starts at half the size, beyond the first
    // 4096 bytes, and its own 4096 bytes end before the file does. The start stays whole, so the
    // catalogue still opens and the error comes at NEXT.
    ASSERT_GT(bytes.size(), 8192u);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 4096; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    ASSERT_EQ(fileSystem.setFile("/books/Home.shv", bytes), 0);

    const ConversionResult result = exportTo("/books/Home.shv", "/books/Home.CSV");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error.code, error::kFileSystemError) << result.error.text;
    EXPECT_EQ(result.error.text, "File System Error");
    EXPECT_NE(result.error.fileErrorCode, 0);
    EXPECT_EQ(result.error.operation, "NEXT");
    EXPECT_LT(result.COUNT, books.size());
    // An export that stops early keeps its text file with one line for each record counted, unlike
    // a failed import, which leaves no new catalogue.
    EXPECT_EQ(csvLines(text("/books/Home.CSV")).size(), result.COUNT);
}

// Writes that fail on the way (a full disk) are reported, wherever they happen: at an APPEND
// that writes out a full buffer, or at the FLUSH or CLOSE that write and flush the rest.
TEST_F(ConversionTest, AFailedWriteOfTheTextFileIsReportedNotSuccess) {
    std::vector<BookRecord> books{headerRecord()};
    for (int i = 0; i < 20; ++i) {
        BookRecord b = book("Book " + std::to_string(i), "Author", 0, i + 1);
        b.CONTENTS = std::string(3000, 'n');
        books.push_back(b);
    }
    writeCatalogue(fileSystem, "/books/Home.shv", books);
    FaultyFileSystem faulty(fileSystem);
    {
        ConversionSession session(faulty);
        ASSERT_TRUE(TOCSV(session.files()).run("/books/Home.shv", "/books/Home.CSV").ok());
    }
    const std::size_t writes = faulty.calls(FaultyCall::kWrite);
    ASSERT_GE(writes, 2u); // some during the appends, the rest at FLUSH
    constexpr int kNoSpace = 28;
    // Each write in turn becomes the first to fail, and the later ones fail with it, as on a disk
    // that stays full.
    for (std::size_t at = 1; at <= writes; ++at) {
        faulty.clearFaults();
        faulty.resetCounters();
        faulty.failFrom(FaultyCall::kWrite, at, kNoSpace);
        ConversionSession session(faulty);
        const ConversionResult result =
            TOCSV(session.files()).run("/books/Home.shv", "/books/Home.CSV");
        EXPECT_FALSE(result.ok()) << "write " << at;
        EXPECT_TRUE(result.error.operation == "APPEND" || result.error.operation == "FLUSH")
            << result.error.operation;
        // A failure before the last write must leave COUNT below 21. The last write can belong to
        // the FLUSH after the loop, when all 21 records are already counted, so the bound there is
        // 22.
        EXPECT_LT(result.COUNT, at == writes ? books.size() + 1 : books.size());
    }
    // A flush of the text file that fails is reported too.
    faulty.clearFaults();
    faulty.resetCounters();
    // The writes themselves succeed here and only the flush fails; the result must still not be
    // ok, because the text may not have reached the disk.
    faulty.failFrom(FaultyCall::kFlush, 1, error::kAccessDenied);
    {
        ConversionSession session(faulty);
        EXPECT_FALSE(TOCSV(session.files()).run("/books/Home.shv", "/books/Home.CSV").ok());
    }
    faulty.clearFaults();
    // The catalogue is untouched and converts in full afterwards.
    ConversionSession session(faulty);
    const ConversionResult result =
        TOCSV(session.files()).run("/books/Home.shv", "/books/Home.CSV");
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.COUNT, books.size());
    // Earlier runs left partial text under the same name. Exactly 21 lines show that the export
    // starts the file afresh instead of adding to it.
    EXPECT_EQ(csvLines(text("/books/Home.CSV")).size(), books.size());
}

} // namespace
} // namespace shv::exchange::test
