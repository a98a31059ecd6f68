// Files that other programs write and read: a spreadsheet's saved copy of an exported file
// imports as the books it shows, and an exported file reads in a spreadsheet reader (Python's
// csv module) with its 35 columns in place. On the real file system, in a folder of its own.
#include "ConversionFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace shv::exchange::test {
namespace {

namespace fs = std::filesystem;

class SpreadsheetFilesTest : public ::testing::Test {
protected:
    SpreadsheetFilesTest() {
        std::string pattern = (fs::temp_directory_path() / "shv-exchange-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            directory = pattern;
        }
    }
    ~SpreadsheetFilesTest() override {
        std::error_code ignored;
        if (!directory.empty()) {
            fs::remove_all(directory, ignored);
        }
    }
    std::string path(const std::string& name) const { return (directory / name).string(); }

    fs::path directory;
    ConversionSession session{storage::os::realFileSystem()};
};

TEST_F(SpreadsheetFilesTest, ASpreadsheetsSavedFileImportsAsTheBooksItShows) {
    ASSERT_FALSE(directory.empty());
    // Bare values where no quotes are needed, CR LF line ends, a line break inside a quoted
    // note, Windows-1252 letters, and a last line without its line end.
    fs::copy_file(fs::path(SHV_TEST_DATA_DIR) / "spreadsheet_books.csv", path("books.csv"));
    const ConversionResult imported =
        FROMCSV(session.files()).run(path("books.csv"), path("books.SHV"));
    ASSERT_TRUE(imported.ok()) << imported.error.message();
    EXPECT_EQ(imported.COUNT, 3u);

    const std::vector<BookRecord> rows =
        readCatalogue(storage::os::realFileSystem(), path("books.SHV"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(sameBytes(rows[0], headerRecord()));

    const BookRecord& dune = rows[1];
    EXPECT_EQ(dune.TITLE.text(), "Dune");
    EXPECT_EQ(dune.BUYDATE.text(), "80000");
    EXPECT_EQ(dune.BUYPRICE.get()->toText(), "12.50");
    EXPECT_EQ(dune.LOCATION.text(), "Study, shelf 3");
    EXPECT_EQ(dune.VALUE.get()->toText(), "25.00");
    EXPECT_EQ(dune.RATING.text(), "5");
    EXPECT_EQ(dune.DELETED, 0);
    EXPECT_EQ(dune.CHANGEDTIME(), 20);
    EXPECT_EQ(dune.TITLEKEY.text(), "Dune (Frank Herbert)");
    EXPECT_EQ(dune.CONTENTS.text(), "Notes with \"quotes\", a comma\r\nand a second line");
    EXPECT_TRUE(dune.CAST.isBlank());

    const BookRecord& cafe = rows[2];
    EXPECT_EQ(cafe.TITLE.text(), "Caf\xE9 au lait");
    EXPECT_EQ(cafe.AUTHOR.text(), "\xC9mile Zola");
    EXPECT_EQ(cafe.GIVENTO.text(), "Ana");
    EXPECT_EQ(cafe.VALUE.get()->toText(), "-3.75");
    EXPECT_EQ(cafe.DELETED, 1);
    EXPECT_EQ(cafe.CREATEDTIME(), 200);
    EXPECT_EQ(cafe.AUTHORKEY.text(), "\xC9mile Zola (Caf\xE9 au lait)");
}

TEST_F(SpreadsheetFilesTest, AnExportedFileReadsInASpreadsheetReaderWithItsColumnsInPlace) {
    ASSERT_FALSE(directory.empty());
    if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 is not installed";
    }
    const std::vector<BookRecord> books = sampleBooks();
    writeCatalogue(storage::os::realFileSystem(), path("Home.shv"), books);
    ASSERT_TRUE(TOCSV(session.files()).run(path("Home.shv"), path("Home.CSV")).ok());

    // The reader prints, per row, its column count, title, author, notes line count and the
    // DELETED and CHANGEDTIME columns; it fails unless every row has 35 columns.
    const std::string script = "import csv, sys\n"
                               "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                               "    rows = list(csv.reader(f))\n"
                               "assert all(len(r) == 35 for r in rows), [len(r) for r in rows]\n"
                               "with open(sys.argv[2], 'w', encoding='utf-8') as out:\n"
                               "    for r in rows:\n"
                               "        out.write('%d|%s|%s|%d|%s|%s\\n' % (len(r), r[0], r[6], "
                               "len(r[33].split('\\r\\n')), r[23], r[27]))\n";
    { std::ofstream(path("read.py")) << script; }
    const std::string command =
        "python3 '" + path("read.py") + "' '" + path("Home.CSV") + "' '" + path("rows.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(path("rows.txt"));
    const std::string rows((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rows, "35|||1|0|3600001\n"
                    "35|Dune|Frank Herbert|1|1|10\n"
                    "35|Dune|Frank Herbert|4|0|20\n"
                    "35|Caf\xC3\xA9 au lait|\xC3\x89mile \"Z\"|1|0|30\n"
                    "35|Withdrawn|Nobody|1|1|40\n"
                    "35|||1|0|50\n");
}

} // namespace
} // namespace shv::exchange::test
