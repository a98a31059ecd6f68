/*
 * Checks how the list, the selected row and the displayed book move together while a user browses:
 * sorting by author or title, changing tabs, jumping to a letter and moving between rows. Each
 * test opens a catalogue, acts on it and then compares the visible state. Browsing can also end an
 * edit, because a sort switch drops a pending new book and a row change saves what was typed.
 */
#include "OpenCatalogueFixture.h"

namespace shv::catalogue::test {
namespace {

using OpenCatalogueBrowseTest = OpenCatalogueFixture;

TEST_F(OpenCatalogueBrowseTest, AuthorOrderListsBooksWithoutAuthorFirstAsEmptyRows) {
    open({book("Zebra", "Adams"), book("Anonymous verse"), book("Middlemarch", "Eliot")});
    catalogue.sortByAuthor(true);
    EXPECT_TRUE(catalogue.LISTBYSTARS());
    EXPECT_EQ(listed(), (std::vector<std::string>{"", "Adams (Zebra)", "Eliot (Middlemarch)"}));
    EXPECT_EQ(catalogue.selectedRow(), 1u);
    EXPECT_EQ(displayedTitle(), "Anonymous verse");
    // Letters count from 1 for A, so the blank at the start of an empty author gives 32 - 64 =
    // -32.
    EXPECT_EQ(catalogue.LETTER(), -32);
    catalogue.sortByAuthor(false);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Anonymous verse ()", "Middlemarch (Eliot)",
                                                  "Zebra (Adams)"}));
}

TEST_F(OpenCatalogueBrowseTest, SortSwitchOnACategoryTabKeepsTheTabAndDropsThePendingBook) {
    // "Old" is marked deleted and goes when the catalogue is opened. With the pending book dropped
    // as well, the file ends with four of the records.
    writeCatalogue({book("Dune", "Herbert", "SF"), book("Old", "X", "SF", 1),
                    book("Emma", "Austen", "Novels"), book("Solaris", "Lem", "SF")});
    catalogue.setFileName(kPath);
    catalogue.OPENREELVARIUM();
    // The tabs are ALL, Novels and SF, since categories are sorted after ALL. SF is therefore the
    // third.
    catalogue.tabChange(3); // SF
    catalogue.add();        // pending: discarded by the switch
    catalogue.sortByAuthor(true);
    EXPECT_EQ(catalogue.PENDINGADD(), 0);
    EXPECT_EQ(catalogue.CURRENTTEXT(), "SF");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Herbert (Dune)", "Lem (Solaris)"}));
    EXPECT_EQ(recordsAfterClose().size(), 4u) << "the header and the three live books";
}

TEST_F(OpenCatalogueBrowseTest, LetterJumpAtBothEndsOfTheList) {
    open({book("1984", "Orwell"), book("Animal Farm", "Orwell"), book("Brave New World", "Huxley"),
          book("Yellow", "Someone")});
    struct Case {
        long letter;
        std::size_t row;
    };
    // Letter 1 is A and skips "1984", which sorts before the letters. No title starts with C, so 3
    // goes on to the next one, Yellow. Nothing follows Z, so 26 stays on the last row.
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{25, 4}, Case{26, 4}}) {
        SCOPED_TRACE(c.letter);
        catalogue.letterJump(c.letter);
        EXPECT_EQ(catalogue.selectedRow(), c.row);
        // The current record must follow the row, or the displayed book and the list would
        // disagree.
        EXPECT_EQ(catalogue.CURRENTPOINTER(), catalogue.ACT().pointerAt(c.row));
    }
    EXPECT_EQ(displayedTitle(), "Yellow");
}

TEST_F(OpenCatalogueBrowseTest, TabChangesShowEachCategoryAndCountAllBooks) {
    open({book("Dune", "Herbert", "SF"), book("Emma", "Austen", "Novels"),
          book("Solaris", "Lem", "SF")});
    catalogue.tabChange(3);
    EXPECT_EQ(catalogue.CURRENTTAB(), 49);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune (Herbert)", "Solaris (Lem)"}));
    // Counts the whole catalogue, although the SF tab lists only two books.
    EXPECT_EQ(catalogue.TOTALENTRIES(), 3);
    catalogue.rowChange(2);
    EXPECT_EQ(displayedTitle(), "Solaris");
    catalogue.tabChange(1);
    EXPECT_EQ(catalogue.CURRENTTEXT(), "ALL");
    EXPECT_EQ(listed().size(), 3u);
    // Going back to ALL starts at the first row and does not look for Solaris, which was displayed
    // before.
    EXPECT_EQ(catalogue.selectedRow(), 1u);
    EXPECT_EQ(displayedTitle(), "Dune");
}

TEST_F(OpenCatalogueBrowseTest, AnEditIsSavedWhenTheUserMovesToAnotherRow) {
    open({book("Dune", "Herbert"), book("Emma", "Austen")});
    type("Dune Messiah", "Herbert");
    // There is no call to save: leaving the row stores the edit and adds an undo entry. The new
    // title still sorts before Emma, so row 2 remains her row.
    catalogue.rowChange(2);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune Messiah (Herbert)", "Emma (Austen)"}));
    EXPECT_EQ(displayedTitle(), "Emma");
    EXPECT_EQ(catalogue.selectedRow(), 2u);
    EXPECT_EQ(catalogue.lists().UNDOQUEUE.records(), 1u);
}

} // namespace
} // namespace shv::catalogue::test
