// The date and time stamps of imported books: a book line without any gets the stamps a save
// of a new book from the window gives it; stamps a line carries travel as stored, so that an
// export of ours comes back byte for byte.
#include "ConversionFixture.h"
#include "catalogue/RecordStamps.h"

namespace shv::exchange::test {
namespace {

using storage::os::MemoryFileSystem;

// A line of the exchange file: the title, empty texts, zero prices, not deleted, the four stamp
// numbers, empty list texts.
std::string stampedLine(const std::string& title, std::int32_t createdDate,
                        std::int32_t createdTime, std::int32_t changedDate,
                        std::int32_t changedTime) {
    std::string line = "\"" + title + "\"";
    for (int column = 2; column <= 23; ++column) {
        line += column == 3 || column == 12 ? ",0.00" : ",\"\"";
    }
    line += ",0," + std::to_string(createdDate) + "," + std::to_string(createdTime) + "," +
            std::to_string(changedDate) + "," + std::to_string(changedTime);
    line += ",\"\",\"\",\"\",\"\",0,\"\",\"\"\r\n";
    return line;
}

class ImportStampsTest : public ::testing::Test {
protected:
    ImportStampsTest() { fileSystem.makeDirectory("/books"); }

    void putText(const std::string& path, const std::string& text) {
        ASSERT_EQ(fileSystem.setFile(path, std::vector<std::uint8_t>(text.begin(), text.end())), 0);
    }
    std::string text(const std::string& path) const {
        const auto bytes = fileSystem.contents(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
    // FROMCSV with a clock that gives a new instant at each call.
    ConversionResult importFrom(const std::string& source, const std::string& target) {
        ConversionSession session(fileSystem);
        FROMCSV conversion(session.files());
        conversion.setClock([this] {
            ++clockCalls;
            return catalogue::LocalStamp{83000, 4000000 + clockCalls};
        });
        return conversion.run(source, target);
    }

    MemoryFileSystem fileSystem;
    std::int32_t clockCalls = 0;
};

TEST_F(ImportStampsTest, BooksWithoutStampsGetThoseOfASaveAndStampsPresentAreKept) {
    struct Case {
        std::string line;
        bool stamped; // else the stamps are those of the line
        std::int32_t createdDate, createdTime, changedDate, changedTime;
    };
    const std::vector<Case> cases = {
        {"\"Header line of a spreadsheet\"\r\n", true, 0, 0, 0, 0}, // the header record
        {"\"Dune\",\"\",0.00,\"\",\"\",\"Fiction\",\"Frank Herbert\"\r\n", true, 0, 0, 0, 0},
        {stampedLine("All zero", 0, 0, 0, 0), true, 0, 0, 0, 0},
        {stampedLine("All four", 81000, 200, 81500, 300), false, 81000, 200, 81500, 300},
        {stampedLine("Created only", 81000, 200, 0, 0), false, 81000, 200, 0, 0},
        {stampedLine("Changed time only", 0, 0, 0, 5), false, 0, 0, 0, 5},
        {"\r\n", false, 0, 0, 0, 0},                      // a blank line stays every field cleared
        {stampedLine("", 0, 0, 0, 0), false, 0, 0, 0, 0}, // so does a line without a title
    };
    std::string text;
    for (const Case& c : cases) {
        text += c.line;
    }
    putText("/books/list.csv", text);
    const ConversionResult imported = importFrom("/books/list.csv", "/books/list.SHV");
    ASSERT_TRUE(imported.ok()) << imported.error.message();

    const std::vector<BookRecord> rows = readCatalogue(fileSystem, "/books/list.SHV");
    ASSERT_EQ(rows.size(), cases.size());
    std::int32_t instant = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].line);
        const Case& c = cases[i];
        BookRecord expected;
        if (c.stamped) {
            // One instant per book, as each save takes the clock.
            catalogue::stampSavedNewBook(expected, {83000, 4000000 + ++instant});
        } else {
            expected.CREATEDDATE() = c.createdDate;
            expected.CREATEDTIME() = c.createdTime;
            expected.CHANGEDDATE() = c.changedDate;
            expected.CHANGEDTIME() = c.changedTime;
        }
        EXPECT_EQ(rows[i].CREATEDDATE(), expected.CREATEDDATE());
        EXPECT_EQ(rows[i].CREATEDTIME(), expected.CREATEDTIME());
        EXPECT_EQ(rows[i].CHANGEDDATE(), expected.CHANGEDDATE());
        EXPECT_EQ(rows[i].CHANGEDTIME(), expected.CHANGEDTIME());
    }
    EXPECT_EQ(clockCalls, instant) << "the clock is read only for books that need it";
    EXPECT_TRUE(sameBytes(rows[6], BookRecord()));
}

// The stamps the window gives a book that is added and saved at one instant.
TEST_F(ImportStampsTest, ASaveOfANewBookStampsCreatedAndChangedWithTheSameInstant) {
    BookRecord MOV;
    catalogue::stampSavedNewBook(MOV, {83001, 123});
    EXPECT_EQ(MOV.CREATEDDATE(), 83001);
    EXPECT_EQ(MOV.CREATEDTIME(), 123);
    EXPECT_EQ(MOV.CHANGEDDATE(), 83001);
    EXPECT_EQ(MOV.CHANGEDTIME(), 123);
    EXPECT_TRUE(catalogue::hasStamps(MOV));
    EXPECT_FALSE(catalogue::hasStamps(BookRecord()));
}

TEST_F(ImportStampsTest, AnExportOfOursWrittenBackComesBackByteForByte) {
    writeCatalogue(fileSystem, "/books/Home.shv", sampleBooks());
    {
        ConversionSession session(fileSystem);
        ASSERT_TRUE(TOCSV(session.files()).run("/books/Home.shv", "/books/Home.CSV").ok());
    }
    const ConversionResult imported = importFrom("/books/Home.CSV", "/books/Again.shv");
    ASSERT_TRUE(imported.ok()) << imported.error.message();
    EXPECT_EQ(clockCalls, 0) << "every line of an export carries its stamps";
    const std::vector<BookRecord> again = readCatalogue(fileSystem, "/books/Again.shv");
    const std::vector<BookRecord> books = sampleBooks();
    ASSERT_EQ(again.size(), books.size());
    for (std::size_t i = 0; i < books.size(); ++i) {
        EXPECT_TRUE(sameBytes(again[i], books[i])) << "record " << i;
    }
    {
        ConversionSession session(fileSystem);
        ASSERT_TRUE(TOCSV(session.files()).run("/books/Again.shv", "/books/Again.CSV").ok());
    }
    EXPECT_EQ(text("/books/Again.CSV"), text("/books/Home.CSV"));
}

} // namespace
} // namespace shv::exchange::test
