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
    EXPECT_EQ(catalogue.LETTER(), -32);
    catalogue.sortByAuthor(false);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Anonymous verse ()", "Middlemarch (Eliot)",
                                                  "Zebra (Adams)"}));
}

TEST_F(OpenCatalogueBrowseTest, SortSwitchOnACategoryTabKeepsTheTabAndPurges) {
    writeCatalogue({book("Dune", "Herbert", "SF"), book("Old", "X", "SF", 1),
                    book("Emma", "Austen", "Novels"), book("Solaris", "Lem", "SF")});
    catalogue.setFileName(kPath);
    catalogue.OPENREELVARIUM();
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
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{25, 4}, Case{26, 4}}) {
        SCOPED_TRACE(c.letter);
        catalogue.letterJump(c.letter);
        EXPECT_EQ(catalogue.selectedRow(), c.row);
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
    EXPECT_EQ(catalogue.TOTALENTRIES(), 3);
    catalogue.rowChange(2);
    EXPECT_EQ(displayedTitle(), "Solaris");
    catalogue.tabChange(1);
    EXPECT_EQ(catalogue.CURRENTTEXT(), "ALL");
    EXPECT_EQ(listed().size(), 3u);
    EXPECT_EQ(catalogue.selectedRow(), 1u);
    EXPECT_EQ(displayedTitle(), "Dune");
}

TEST_F(OpenCatalogueBrowseTest, AnEditIsSavedWhenTheUserMovesToAnotherRow) {
    open({book("Dune", "Herbert"), book("Emma", "Austen")});
    type("Dune Messiah", "Herbert");
    catalogue.rowChange(2);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune Messiah (Herbert)", "Emma (Austen)"}));
    EXPECT_EQ(displayedTitle(), "Emma");
    EXPECT_EQ(catalogue.selectedRow(), 2u);
    EXPECT_EQ(catalogue.lists().UNDOQUEUE.records(), 1u);
}

class OpenCatalogueFindTest : public OpenCatalogueFixture {
protected:
    void SetUp() override {
        BookRecord notes = book("Walden", "Thoreau", "Essays");
        notes.CONTENTS = "Read by the pond in summer";
        BookRecord priced = book("Ulysses", "Joyce", "Novels");
        (void)priced.VALUE.set(*Decimal::parse("12.5"));
        priced.ISBN = "0-394-74312-X";
        open({notes, priced, book("Pond Life", "", "Science"),
              book("Old pond", "Basho", "Poetry", 1), book("Dune", "Herbert", "SF")});
    }
};

TEST_F(OpenCatalogueFindTest, TextOnlyInTheNotesFindsTheBook) {
    EXPECT_EQ(catalogue.find("summer", false), 1u);
    EXPECT_EQ(listed(), std::vector<std::string>{"Walden (Thoreau)"});
    EXPECT_EQ(displayedTitle(), "Walden");
    EXPECT_TRUE(catalogue.findMarks().empty()) << "the notes have no marked field";
}

TEST_F(OpenCatalogueFindTest, CaseIsExactUnlessIgnoredAndIgnoringUpperCasesTheText) {
    EXPECT_EQ(catalogue.find("pond", false), 1u) << "not Pond Life, not the deleted Old pond";
    EXPECT_EQ(listed(), std::vector<std::string>{"Walden (Thoreau)"});
    EXPECT_EQ(catalogue.find("pond", true), 2u);
    EXPECT_EQ(catalogue.FINDSTRING(), "POND");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Pond Life ()", "Walden (Thoreau)"}));
    EXPECT_EQ(tabs().back(), "Has \"pond\"");
}

TEST_F(OpenCatalogueFindTest, TheFindTabFollowsTheCategoriesAndGoesWhenLeft) {
    catalogue.beginEdit();
    catalogue.save(); // an undo entry
    ASSERT_TRUE(catalogue.commands().UNDO);
    ASSERT_EQ(catalogue.find("12.5", false), 0u) << "the value is stored packed, not as text";
    EXPECT_EQ(observer.notices, std::vector<Notice>{Notice::NoMatchingBooks});
    ASSERT_EQ(catalogue.find("394", false), 1u);
    EXPECT_EQ(tabs(), (std::vector<std::string>{"ALL", "Essays", "Novels", "SF", "Science",
                                                "Has \"394\""}));
    EXPECT_EQ(catalogue.PENDINGFIND(), 52);
    EXPECT_EQ(catalogue.CURRENTTAB(), 52);
    EXPECT_EQ(catalogue.SHEET(), 6u);
    EXPECT_FALSE(catalogue.commands().UNDO);
    EXPECT_FALSE(catalogue.commands().SAVE);
    ASSERT_EQ(catalogue.findMarks().size(), 1u);
    EXPECT_EQ(catalogue.findMarks()[0].control, "?MOV:ISBN");
    EXPECT_EQ(catalogue.findMarks()[0].start, 2u);
    EXPECT_EQ(catalogue.findMarks()[0].length, 3u);
    catalogue.beginEdit();
    EXPECT_FALSE(catalogue.commands().SAVE) << "no save on the find tab";

    // A second find reuses the tab.
    ASSERT_EQ(catalogue.find("Herbert", false), 1u);
    EXPECT_EQ(catalogue.tabCount(), 6u);
    EXPECT_EQ(tabs().back(), "Has \"Herbert\"");
    ASSERT_EQ(catalogue.findMarks().size(), 1u);
    EXPECT_EQ(catalogue.findMarks()[0].control, "?MOV:AUTHOR");

    catalogue.tabChange(1);
    EXPECT_EQ(catalogue.tabCount(), 5u);
    EXPECT_EQ(catalogue.PENDINGFIND(), 0);
    EXPECT_TRUE(catalogue.commands().UNDO);
    EXPECT_EQ(catalogue.CURRENTTEXT(), "ALL");
    EXPECT_EQ(listed().size(), 4u);
}

TEST_F(OpenCatalogueFindTest, AFailedFindRemovesTheFindTab) {
    ASSERT_EQ(catalogue.find("Herbert", false), 1u);
    EXPECT_EQ(catalogue.find("nowhere at all", false), 0u);
    deliverPostedEvents();
    EXPECT_EQ(catalogue.tabCount(), 5u);
    EXPECT_EQ(catalogue.CURRENTTEXT(), "ALL");
    EXPECT_EQ(catalogue.SHEET(), 1u);
    EXPECT_EQ(listed().size(), 4u);
}

TEST_F(OpenCatalogueFindTest, ASupersededVersionIsNeverFound) {
    catalogue.rowChange(1); // Dune
    type("Dune", "Frank Herbert");
    catalogue.save();
    EXPECT_EQ(catalogue.find("Herbert", false), 1u);
    EXPECT_EQ(listed(), std::vector<std::string>{"Dune (Frank Herbert)"});
}

TEST(FindMarksTest, ValueIsMarkedInItsShortestDecimalForm) {
    BookRecord MOV;
    (void)MOV.VALUE.set(*Decimal::parse("12.50"));
    MOV.AUTHOR = "Ann 12.5";
    MOV.CUSTOM2 = "x12.5";
    const std::vector<FindMark> marks = findMarks(MOV, "12.5  ", false);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].control, "?MOV:AUTHOR");
    EXPECT_EQ(marks[0].start, 4u);
    EXPECT_EQ(marks[1].control, "?MOV:VALUE");
    EXPECT_EQ(marks[1].start, 0u);
    EXPECT_EQ(marks[2].control, "?MOV:CUSTOM2");
    EXPECT_EQ(shortestDecimalText(MOV.VALUE), "12.5");
    Decimal72 zero;
    EXPECT_EQ(shortestDecimalText(zero), "0");
    EXPECT_TRUE(findMarks(MOV, "   ", false).empty());
}

} // namespace
} // namespace shv::catalogue::test
