// A comma-delimited file made in a spreadsheet has the books' own columns but not the list
// texts a save derives from title and author: after the import, the loaded catalogue still lists
// every book by "Title (Author)", in every list.
#include "ConversionFixture.h"
#include "catalogue/OpenCatalogue.h"

namespace shv::exchange::test {
namespace {

using storage::os::MemoryFileSystem;

// A line with a title, a category (column 6) and an author (column 7), and with `tail` after
// them: nothing at all, or the remaining columns with the list texts (29 and 32) empty.
std::string spreadsheetLine(const std::string& title, const std::string& category,
                            const std::string& author, const std::string& tail) {
    return title + ",,,,," + category + "," + author + tail + "\r\n";
}

const std::string kBlankKeyColumns = ",,,,,,,,,,,,,,,,,0,0,0,0,0,,,,,0,,";

struct SpreadsheetCase {
    std::string name;
    std::string tail; // what follows the author column on every line
};

void PrintTo(const SpreadsheetCase& c, std::ostream* out) {
    *out << c.name;
}

class SpreadsheetImportListTest : public ::testing::TestWithParam<SpreadsheetCase> {
protected:
    SpreadsheetImportListTest() { fileSystem.makeDirectory("/books"); }

    // Imports the lines (every one a book: the catalogue gets a header record of its own) and
    // loads the new catalogue as the main window does.
    void importAndLoad(const std::string& text) {
        ASSERT_EQ(fileSystem.setFile("/books/sheet.csv",
                                     std::vector<std::uint8_t>(text.begin(), text.end())),
                  0);
        FROMCSV conversion(session.files());
        conversion.setHeaderRecord(headerRecord());
        const ConversionResult imported = conversion.run("/books/sheet.csv", "/books/sheet.SHV");
        ASSERT_TRUE(imported.ok()) << imported.error.message();
        catalogue.setFileName("/books/sheet.SHV");
        const catalogue::LoadOutcome outcome = catalogue.OPENREELVARIUM();
        ASSERT_TRUE(outcome.loaded());
        ASSERT_TRUE(outcome.walk.ok());
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> texts;
        for (std::size_t row = 1; row <= catalogue.ACT().records(); ++row) {
            texts.push_back(catalogue.ACT().sortKeyAt(row)->text());
        }
        return texts;
    }
    std::size_t tabOf(const std::string& caption) const {
        for (std::size_t i = 1; i <= catalogue.tabCount(); ++i) {
            if (catalogue.tabCaption(i) == caption) {
                return i;
            }
        }
        return 0;
    }

    MemoryFileSystem fileSystem;
    ConversionSession session{fileSystem};
    catalogue::OpenCatalogue catalogue{session.files()};
};

TEST_P(SpreadsheetImportListTest, EveryBookIsListedByTitleAndAuthor) {
    const std::string& tail = GetParam().tail;
    importAndLoad(spreadsheetLine("Dune", "Science Fiction", "Frank Herbert", tail) +
                  spreadsheetLine("Beowulf", "Poetry", "", tail) +
                  spreadsheetLine("Emma   ", "Novels", "Jane Austen  ", tail) +
                  spreadsheetLine(std::string(60, 'T'), "", "Someone", tail));

    EXPECT_EQ(catalogue.TOTALENTRIES(), 4);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Beowulf ()", "Dune (Frank Herbert)",
                                                  "Emma (Jane Austen)", std::string(50, 'T')}));

    // A category's tab lists its books the same way.
    const std::size_t sf = tabOf("Science Fiction");
    ASSERT_NE(sf, 0u);
    catalogue.tabChange(sf);
    EXPECT_EQ(listed(), std::vector<std::string>{"Dune (Frank Herbert)"});

    // Sorted by author: the author-first texts, none for the book without an author.
    catalogue.tabChange(tabOf("ALL"));
    catalogue.sortByAuthor(true);
    EXPECT_EQ(listed(), (std::vector<std::string>{"", "Frank Herbert (Dune)", "Jane Austen (Emma)",
                                                  "Someone (" + std::string(60, 'T') + ")"}));
}

INSTANTIATE_TEST_SUITE_P(Files, SpreadsheetImportListTest,
                         ::testing::Values(SpreadsheetCase{"OnlyTheBooksColumns", ""},
                                           SpreadsheetCase{"BlankKeyColumns", kBlankKeyColumns}),
                         [](const ::testing::TestParamInfo<SpreadsheetCase>& testCase) {
                             return testCase.param.name;
                         });

} // namespace
} // namespace shv::exchange::test
