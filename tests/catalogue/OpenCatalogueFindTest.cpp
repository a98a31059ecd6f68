// The open catalogue's find: the hits on the find tab, their marks, and the find tab's end.
#include "OpenCatalogueFixture.h"

#include <functional>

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
        books = {notes, priced, book("Pond Life", "", "Science"),
                 book("Old pond", "Basho", "Poetry", 1), book("Dune", "Herbert", "SF")};
        open(books);
    }
    // The catalogue written afresh.
    void reopen() {
        (void)catalogue.closeTable();
        open(books);
    }
    std::vector<BookRecord> books;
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

// The search tells how far it has come every so many records (the header record counted),
// out of the records the file holds, superseded versions included.
TEST_F(OpenCatalogueFindTest, TheSearchReportsItsProgressEverySoManyRecords) {
    catalogue.beginEdit();
    catalogue.save(); // the load purged the deleted book; the save leaves a superseded version
    std::vector<std::pair<std::size_t, std::size_t>> reports;
    const FindProgress progress{2, [&reports](std::size_t done, std::size_t total) {
                                    reports.emplace_back(done, total);
                                    return true;
                                }};
    EXPECT_EQ(catalogue.find("pond", true, progress), 2u);
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{2, 6}, {4, 6}, {6, 6}};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Pond Life ()", "Walden (Thoreau)"}));
}

// A find stopped by its progress hook changes nothing the window shows: not the tabs, the
// list, the selection, the record buffer (typed values included), the commands or the find
// text and its marks; no notice, no posted tab change. A save afterwards writes the typed
// edit as a new version of the displayed book.
TEST_F(OpenCatalogueFindTest, AStoppedFindLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        std::size_t tab;       // the tab chosen first (1 is ALL)
        std::size_t row;       // the row selected on it
        const char* firstFind; // a successful find first, or none
        bool typed;            // an edit typed into the displayed book
    };
    const Case cases[] = {
        {"ALL", 1, 3, nullptr, false},
        {"a category with a typed edit", 5, 1, nullptr, true},
        {"the find tab", 1, 1, "POND", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(catalogue.OPENREELVARIUM().loaded());
        catalogue.tabChange(c.tab);
        catalogue.rowChange(c.row);
        if (c.firstFind != nullptr) {
            ASSERT_EQ(catalogue.find(c.firstFind, true), 2u);
            catalogue.rowChange(2);
        }
        if (c.typed) {
            catalogue.beginEdit();
            catalogue.MOV().LOCATION = "Shelf 9";
        }
        observer = RecordingObserver();
        const std::vector<std::string> tabsBefore = tabs();
        const std::vector<std::string> listBefore = listed();
        const std::size_t rowBefore = catalogue.selectedRow();
        const BookRecord bufferBefore = catalogue.MOV();
        const std::string textBefore = catalogue.FINDSTRING();
        const std::size_t marksBefore = catalogue.findMarks().size();
        const bool saveBefore = catalogue.commands().SAVE;

        int reports = 0;
        EXPECT_EQ(
            catalogue.find("Herbert", false,
                           {1, [&reports](std::size_t, std::size_t) { return ++reports < 2; }}),
            0u);
        EXPECT_EQ(reports, 2) << "stopped at the second report";
        EXPECT_EQ(tabs(), tabsBefore);
        EXPECT_EQ(listed(), listBefore);
        EXPECT_EQ(catalogue.selectedRow(), rowBefore);
        EXPECT_TRUE(std::equal(recordBytes(catalogue.MOV()).begin(),
                               recordBytes(catalogue.MOV()).end(),
                               recordBytes(bufferBefore).begin()));
        EXPECT_EQ(catalogue.FINDSTRING(), textBefore);
        EXPECT_TRUE(catalogue.IGNORECASE() == (c.firstFind != nullptr));
        EXPECT_EQ(catalogue.findMarks().size(), marksBefore);
        EXPECT_EQ(catalogue.commands().SAVE, saveBefore);
        EXPECT_TRUE(observer.notices.empty());
        EXPECT_EQ(observer.postedTabChanges, 0);
        EXPECT_TRUE(observer.errors.empty()) << observer.errors.front().caption;
        if (c.typed) {
            const std::string title = displayedTitle();
            catalogue.save();
            const std::vector<BookRecord> records = recordsAfterClose();
            EXPECT_EQ(records.back().TITLE.text(), title);
            EXPECT_EQ(records.back().LOCATION.text(), "Shelf 9");
            ASSERT_TRUE(catalogue.openTable().ok());
        }
    }
}

// A book saved while the find tab shows stays among its hits as its new version, selected,
// even when its new text no longer holds the found text; the find tab stays the last tab,
// with Undo held back until the user leaves it.
TEST_F(OpenCatalogueFindTest, ASaveOnTheFindTabKeepsTheTabItsHitsAndTheSelectedRow) {
    struct Case {
        const char* name;
        std::function<void()> edit; // on the find tab of "POND", Walden selected
        std::vector<std::string> hits;
        std::string selected;
        std::vector<std::string> categories;
    };
    const std::vector<std::string> five{"Essays", "Novels", "SF", "Science"};
    const Case cases[] = {
        {"a typed edit, saved",
         [this] {
             catalogue.MOV().LOCATION = "Shelf 3";
             catalogue.save();
         },
         {"Pond Life ()", "Walden (Thoreau)"},
         "Walden (Thoreau)",
         five},
        {"a new text without the found one",
         [this] {
             catalogue.MOV().TITLE = "Anonymous";
             catalogue.MOV().CONTENTS = "";
             catalogue.save();
         },
         {"Anonymous (Thoreau)", "Pond Life ()"},
         "Anonymous (Thoreau)",
         five},
        {"a new category before the others",
         [this] {
             catalogue.MOV().CATEGORY = "Diaries";
             catalogue.save();
         },
         {"Pond Life ()", "Walden (Thoreau)"},
         "Walden (Thoreau)",
         {"Diaries", "Essays", "Novels", "SF", "Science"}},
        {"a new book given a title and left for another row",
         [this] {
             catalogue.add();
             catalogue.beginEdit();
             catalogue.MOV().TITLE = "Pond Notes";
             catalogue.rowChange(1);
         },
         {"Pond Life ()", "Pond Notes ()", "Walden (Thoreau)"},
         "Pond Life ()",
         five},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        catalogue.beginEdit();
        catalogue.save(); // something to undo
        ASSERT_EQ(catalogue.find("pond", true), 2u);
        catalogue.rowChange(2);
        ASSERT_EQ(displayedTitle(), "Walden");
        observer = RecordingObserver();
        c.edit();
        EXPECT_EQ(observer.postedTabChanges, 0);
        EXPECT_TRUE(observer.errors.empty()) << observer.errors.front().caption;
        std::vector<std::string> expectedTabs{"ALL"};
        expectedTabs.insert(expectedTabs.end(), c.categories.begin(), c.categories.end());
        expectedTabs.push_back("Has \"pond\"");
        EXPECT_EQ(tabs(), expectedTabs);
        EXPECT_EQ(catalogue.SHEET(), catalogue.tabCount());
        EXPECT_EQ(catalogue.PENDINGFIND(), static_cast<int>(c.categories.size()) + 48);
        EXPECT_EQ(catalogue.CURRENTTAB(), catalogue.PENDINGFIND());
        EXPECT_EQ(listed(), c.hits);
        ASSERT_GE(catalogue.selectedRow(), 1u);
        EXPECT_EQ(listed()[catalogue.selectedRow() - 1], c.selected);
        EXPECT_EQ(catalogue.CURRENTSORTKEY().text(), c.selected) << "the selected book shows";
        EXPECT_FALSE(catalogue.commands().UNDO);
        EXPECT_FALSE(catalogue.commands().SAVE);
        catalogue.tabChange(1);
        EXPECT_EQ(tabs().size(), c.categories.size() + 1) << "leaving the find tab removes it";
        EXPECT_TRUE(catalogue.commands().UNDO);
        const std::vector<BookRecord> records = recordsAfterClose();
        std::size_t liveNamed = 0;
        for (const BookRecord& record : records) {
            liveNamed += record.DELETED == 0 && record.TITLEKEY.text() == c.selected ? 1 : 0;
        }
        EXPECT_EQ(liveNamed, 1u) << "the saved book has one live version";
    }
}

// Delete on the find tab takes the book out of the hits and leaves the others; deleting the
// last hit removes the find tab (by the posted tab change) and shows ALL, with no error.
TEST_F(OpenCatalogueFindTest, DeleteOnTheFindTabTakesOutOnlyThatHit) {
    ASSERT_EQ(catalogue.find("pond", true), 2u);
    catalogue.rowChange(2); // Walden
    catalogue.deleteBook();
    EXPECT_EQ(listed(), std::vector<std::string>{"Pond Life ()"});
    EXPECT_EQ(tabs().back(), "Has \"pond\"");
    EXPECT_EQ(displayedTitle(), "Pond Life");
    EXPECT_EQ(observer.postedTabChanges, 0);

    catalogue.deleteBook();
    EXPECT_EQ(observer.postedTabChanges, 1);
    deliverPostedEvents();
    EXPECT_EQ(tabs(), (std::vector<std::string>{"ALL", "Essays", "Novels", "SF", "Science"}));
    EXPECT_EQ(catalogue.CURRENTTEXT(), "ALL");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune (Herbert)", "Ulysses (Joyce)"}));
    EXPECT_TRUE(observer.errors.empty()) << observer.errors.front().caption;
}

// A book added on the find tab belongs to no category: the find tab's caption is none.
TEST_F(OpenCatalogueFindTest, ABookAddedOnTheFindTabGetsNoCategory) {
    ASSERT_EQ(catalogue.find("pond", true), 2u);
    catalogue.add();
    EXPECT_TRUE(catalogue.MOV().CATEGORY.isBlank());
    EXPECT_EQ(catalogue.tabCount(), 6u);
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
