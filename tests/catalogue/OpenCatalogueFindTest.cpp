// The open catalogue's find: the hits on the find tab, their marks, and the find tab's end.
#include "OpenCatalogueFixture.h"

namespace shv::catalogue::test {
namespace {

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
    catalogue.beginEdit();
    catalogue.save(); // an undo entry, held back while the find tab shows
    ASSERT_EQ(catalogue.find("Herbert", false), 1u);
    ASSERT_FALSE(catalogue.commands().UNDO);
    EXPECT_EQ(catalogue.find("nowhere at all", false), 0u);
    EXPECT_EQ(catalogue.tabCount(), 5u) << "the find tab goes at once";
    EXPECT_EQ(catalogue.PENDINGFIND(), 0);
    EXPECT_TRUE(catalogue.findMarks().empty());
    EXPECT_TRUE(catalogue.commands().UNDO);
    EXPECT_EQ(displayedTitle(), "Dune") << "the book the find tab showed, not the last one read";
    EXPECT_EQ(observer.postedTabChanges, 1);
    deliverPostedEvents();
    EXPECT_EQ(catalogue.tabCount(), 5u);
    EXPECT_EQ(catalogue.CURRENTTEXT(), "ALL");
    EXPECT_EQ(catalogue.SHEET(), 1u);
    EXPECT_EQ(listed().size(), 4u);
    EXPECT_TRUE(observer.errors.empty()) << observer.errors.front().caption;
}

// Whatever tab shows, a find without hits reports nothing but the notice and leaves the window
// on the same tab and list, every category tab kept.
TEST_F(OpenCatalogueFindTest, AFindWithoutHitsKeepsTheShownTabAndItsList) {
    struct Case {
        const char* name;
        std::size_t tab;       // the tab chosen first (1 is ALL)
        const char* firstFind; // a successful find first, or none
        std::string text;      // the tab shown at the end
        std::vector<std::string> rows;
        std::string title;
    };
    const std::vector<std::string> all{"Dune (Herbert)", "Pond Life ()", "Ulysses (Joyce)",
                                       "Walden (Thoreau)"};
    const Case cases[] = {
        {"ALL", 1, nullptr, "ALL", all, "Dune"},
        {"a category", 5, nullptr, "Science", {"Pond Life ()"}, "Pond Life"},
        {"the find tab", 1, "pond", "ALL", all, "Dune"},
        {"a find from a category", 3, "Thoreau", "ALL", all, "Dune"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(catalogue.OPENREELVARIUM().loaded()); // the same catalogue afresh
        observer = RecordingObserver();
        catalogue.tabChange(c.tab);
        if (c.firstFind != nullptr) {
            ASSERT_EQ(catalogue.find(c.firstFind, false), 1u);
        }
        EXPECT_EQ(catalogue.find("nowhere at all", false), 0u);
        deliverPostedEvents();
        EXPECT_EQ(observer.notices, std::vector<Notice>{Notice::NoMatchingBooks});
        EXPECT_TRUE(observer.errors.empty()) << observer.errors.front().caption;
        EXPECT_EQ(tabs(), (std::vector<std::string>{"ALL", "Essays", "Novels", "SF", "Science"}));
        EXPECT_EQ(catalogue.CURRENTTEXT(), c.text);
        EXPECT_EQ(listed(), c.rows);
        EXPECT_EQ(displayedTitle(), c.title);
        EXPECT_EQ(recordsAfterClose().size(), 5u) << "the header and the four live books";
    }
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
