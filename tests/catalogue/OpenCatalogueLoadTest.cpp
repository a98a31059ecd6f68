/*
 * Runs the catalogue through creating, loading, missing and copying a file, all on the in-memory
 * file system, and checks the state the window would show. A path is set first, then
 * OPENREELVARIUM loads it and fills the tabs, list, selection and entry count. Where a test also
 * checks what was stored, it closes the catalogue before reading the file's records.
 */
#include "OpenCatalogueFixture.h"

namespace shv::catalogue::test {
namespace {

using OpenCatalogueLoadTest = OpenCatalogueFixture;

TEST_F(OpenCatalogueLoadTest, ANewCatalogueHoldsTheHeaderRecordAndListsNothing) {
    catalogue.setFileName("/books/Newfile.shv");
    ASSERT_TRUE(catalogue.createFile().ok());
    catalogue.OPENREELVARIUM();
    EXPECT_EQ(catalogue.TOTALENTRIES(), 0);
    EXPECT_EQ(tabs(), std::vector<std::string>{"ALL"});
    EXPECT_TRUE(catalogue.commands().NEW);
    EXPECT_FALSE(catalogue.commands().UNDO);
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(catalogue.windowTitle(),
              "'Shelvarium - Vellox's Edition'          (/books/Newfile.shv)");
    catalogue.closeTable();
    // The header record is stored but not counted as an entry, so one record here agrees with
    // TOTALENTRIES of 0.
    EXPECT_EQ(storedRecords("/books/Newfile.shv").size(), 1u);
}

TEST_F(OpenCatalogueLoadTest, LoadShowsAllInTitleOrderWithOneTabPerCategory) {
    open({book("Emma", "Jane Austen", "Novels"), book("Dune", "Frank Herbert", "SF"),
          book("Odes", "Keats", "poetry"), book("Iliad", "Homer", "Poetry")});
    // Categories differ by case and capitals sort first, so "poetry" gets its own tab, after "SF".
    EXPECT_EQ(tabs(), (std::vector<std::string>{"ALL", "Novels", "Poetry", "SF", "poetry"}));
    EXPECT_EQ(catalogue.SHEET(), 1u);
    EXPECT_EQ(catalogue.CURRENTTEXT(), "ALL");
    EXPECT_EQ(listed().front(), "Dune (Frank Herbert)");
    EXPECT_EQ(catalogue.selectedRow(), 1u);
    EXPECT_EQ(displayedTitle(), "Dune");
    EXPECT_EQ(catalogue.CURRENTSORTKEY().text(), "Dune (Frank Herbert)");
    EXPECT_EQ(catalogue.LETTER(), 4);
    EXPECT_EQ(catalogue.TOTALENTRIES(), 4);
    EXPECT_FALSE(catalogue.commands().SAVE);
}

TEST_F(OpenCatalogueLoadTest, AMissingCatalogueLoadsNothingAndReportsNothing) {
    catalogue.setFileName("/books/Gone.shv");
    // Called directly because the fixture's open() writes a file and asserts that it loads.
    const LoadOutcome outcome = catalogue.OPENREELVARIUM();
    EXPECT_FALSE(outcome.loaded());
    EXPECT_EQ(catalogue.TOTALENTRIES(), 0);
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(catalogue.windowTitle(), OpenCatalogue::TITLESTRING() + " (/books/Gone.shv)");
    // The commands do nothing harmful on it.
    catalogue.add();
    catalogue.deleteBook();
    catalogue.save();
    catalogue.undo();
    EXPECT_EQ(catalogue.find("x", false), 0u);
    EXPECT_TRUE(observer.errors.empty());
    // None of the commands above may create the file as a side effect.
    EXPECT_FALSE(fileSystem.exists("/books/Gone.shv"));
}

TEST_F(OpenCatalogueLoadTest, SaveAsCopiesAndOpensTheCopy) {
    open({book("Emma", "Jane Austen", "Novels")});
    catalogue.saveAs("/books/Copy.shv");
    EXPECT_EQ(catalogue.REELVARIUMFILE(), "/books/Copy.shv");
    EXPECT_EQ(catalogue.TOTALENTRIES(), 1);
    EXPECT_TRUE(observer.errors.empty());
    // The copy is now the open catalogue, so this closes it before either file is read; two
    // records are the header and Emma.
    EXPECT_EQ(recordsAfterClose().size(), 2u);
    EXPECT_EQ(storedRecords("/books/Copy.shv").size(), 2u);
}

} // namespace
} // namespace shv::catalogue::test
