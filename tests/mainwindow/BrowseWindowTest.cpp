// Browsing in the real window: the sort-order box, the letter buttons, the tabs, the keys on
// the list, the pending new book left by a row change, Delete and Undo, and the find tab,
// each driven by clicks and keys and checked in the window and in the file.
#include "tests/mainwindow/StartupFixture.h"
#include "tests/mainwindow/WindowDriver.h"

#include <QButtonGroup>

namespace shv::mainwindow::test {
namespace {

// Shared set-up for the browsing tests. A test calls open() first, since procedure(), window() and
// pressedLetter() all go through the pointer it sets. It then drives the window through the
// returned WindowDriver, and recordsAfterEnd() comes last because it ends the program before
// reading the file back.
class BrowseWindow : public StartupFixture {
protected:
    // Starts the program on a catalogue holding `books`.
    WindowDriver open(const std::vector<catalogue::BookRecord>& books) {
        // The catalogue is written and remembered before start(), so that the program comes up
        // with these books already listed.
        writeCatalogue(inWork("Home.shv"), books);
        rememberCatalogue(inWork("Home.shv"));
        Cinevarium& procedure = start();
        procedure_ = &procedure;
        return WindowDriver(procedure.window());
    }
    Cinevarium& procedure() { return *procedure_; }
    MainWindow& window() { return procedure_->window(); }

    // The letter button that shows as pressed (1 for A), 0 when none does.
    int pressedLetter() {
        // QButtonGroup gives -1 when no button is checked, so adding 1 turns that into 0 and the
        // id 0 of the A button into 1.
        QButtonGroup* group = window().controls().optionGroup(u"?LETTER");
        return group->checkedId() + 1;
    }
    // Ends the program, then reads the records from disk, so the window must not be used
    // afterwards. The file holds one record more than the books given to open(), and the first
    // book is at index 1: three books give four records.
    std::vector<catalogue::BookRecord> recordsAfterEnd() {
        finish();
        return storedRecords(inWork("Home.shv"));
    }

private:
    // Not owned here; null until open() has run.
    Cinevarium* procedure_ = nullptr;
};

TEST_F(BrowseWindow, AuthorOrderListsBooksWithoutAuthorFirstAsEmptyRows) {
    // The books are given out of title order on purpose, so the first check also shows that the
    // list sorts them itself.
    WindowDriver user = open({book("Emma", "Jane Austen"), book("Walden"),
                              book("Ulysses", "James Joyce"), book("Beowulf")});
    ASSERT_EQ(user.rows(), (QStringList{"Beowulf ()", "Emma (Jane Austen)", "Ulysses (James Joyce)",
                                        "Walden ()"}));

    user.clickSortByAuthor();
    // Beowulf and Walden have no author, so they sort ahead of the named authors and show nothing,
    // not even their titles.
    EXPECT_EQ(user.rows(), (QStringList{"", "", "James Joyce (Ulysses)", "Jane Austen (Emma)"}));
    EXPECT_EQ(user.selectedRow(), 1);
    EXPECT_TRUE(user.entry("?MOV:AUTHOR").isEmpty());
    EXPECT_EQ(pressedLetter(), 0) << "a blank text presses no letter button";
    EXPECT_EQ(user.total(), QString("4"));

    // Moves off the first row, so that the next change of order can show that the selection goes
    // back to row 1 and does not follow Emma.
    user.clickRow(4);
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Emma"));
    // The same control works as a toggle: the second click returns to title order.
    user.clickSortByAuthor();
    EXPECT_EQ(user.rows().first(), QString("Beowulf ()"));
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Beowulf")) << "the first row is displayed";
}

// Each letter button selects the first row whose text begins with that letter or a later
// character; texts beginning before A never qualify, and past the end the last row is chosen.
TEST_F(BrowseWindow, LetterButtonsJumpToTheFirstBookAtOrAfterTheirLetter) {
    WindowDriver user =
        open({book("1984", "George Orwell"), book("Alpha"), book("Mango"), book("Yarrow")});
    struct Case {
        const char* button;
        int row;
        const char* title;
        // The letter expected to show as pressed afterwards, which is that of the selected title
        // and not of the button clicked.
        int letter;
    };
    // In title order the rows are 1984, Alpha, Mango, Yarrow. ?B finds no title in B, so it lands
    // on Mango in row 3 and M, the 13th letter, shows as pressed. ?Z runs past the end and stays
    // on Yarrow, letter 25.
    const Case cases[] = {{"?A", 2, "Alpha", 1},   {"?B", 3, "Mango", 13},
                          {"?M", 3, "Mango", 13},  {"?N", 4, "Yarrow", 25},
                          {"?Z", 4, "Yarrow", 25}, {"?KA", 3, "Mango", 13}};
    // The cases share one window, so each starts from the row the last one left. The final case
    // has to move back from row 4 to row 3, which a search going only forward from the selection
    // would miss.
    for (const Case& c : cases) {
        user.click(c.button);
        EXPECT_EQ(user.selectedRow(), c.row) << c.button;
        EXPECT_EQ(user.entry("?MOV:TITLE"), QString(c.title)) << c.button;
        EXPECT_EQ(pressedLetter(), c.letter) << c.button;
    }
}

TEST_F(BrowseWindow, TabsShowTheirCategoryAndTheTotalCountsTheWholeCatalogue) {
    WindowDriver user =
        open({book("Odes", "Keats", "Poetry"), book("Emma", "Jane Austen", "Fiction"),
              book("Ariel", "Sylvia Plath", "Poetry"), book("Walden")});
    // Two Poetry books give one tab, and Walden, which has no category, gives none. Tabs are
    // counted from 1, with ALL first.
    ASSERT_EQ(user.tabs(), (QStringList{"ALL", "Fiction", "Poetry"}));

    user.clickTab(3);
    EXPECT_EQ(user.selectedTab(), 3);
    EXPECT_EQ(user.rows(), (QStringList{"Ariel (Sylvia Plath)", "Odes (Keats)"}));
    EXPECT_EQ(user.selectedRow(), 1);
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Ariel"));
    EXPECT_EQ(user.total(), QString("4"));

    user.clickRow(2);
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Odes"));
    // Back on ALL the first row is selected, not Odes, which was chosen on the Poetry tab.
    user.clickTab(1);
    EXPECT_EQ(user.rows().size(), 4);
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Ariel"));
}

TEST_F(BrowseWindow, DeletingTheLastBookOfTheShownCategoryRemovesItsTabAndShowsAll) {
    WindowDriver user = open(
        {book("Emma", "Jane Austen", "Fiction"), book("Odes", "Keats", "Poetry"), book("Walden")});
    // Tab 2 is Fiction, and Emma is its only book, so deleting it empties the category.
    user.clickTab(2);
    ASSERT_EQ(user.rows(), QStringList{"Emma (Jane Austen)"});

    user.click("?DELETE");
    EXPECT_EQ(user.tabs(), (QStringList{"ALL", "Poetry"}));
    EXPECT_EQ(user.selectedTab(), 1);
    EXPECT_EQ(user.rows(), (QStringList{"Odes (Keats)", "Walden ()"}));
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Odes"));
    EXPECT_EQ(user.total(), QString("2"));
    EXPECT_TRUE(user.enabled("?UNDO"));

    const auto records = recordsAfterEnd();
    // Still three books and the extra record: the deletion has not shortened the file.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].TITLE.text(), "Emma");
    EXPECT_EQ(records[1].DELETED, 1) << "deleted means marked, purged by the next load";
}

TEST_F(BrowseWindow, DeleteThenUndoBringsTheBookBackSelected) {
    WindowDriver user = open({book("Emma"), book("Odes"), book("Walden")});
    user.clickRow(2);
    user.click("?DELETE");
    EXPECT_EQ(user.rows(), (QStringList{"Emma ()", "Walden ()"}));
    EXPECT_EQ(user.total(), QString("2"));

    user.click("?UNDO");
    EXPECT_EQ(user.rows(), (QStringList{"Emma ()", "Odes ()", "Walden ()"}));
    EXPECT_EQ(user.selectedText(), QString("Odes ()"));
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Odes"));
    EXPECT_EQ(user.total(), QString("3"));
    EXPECT_FALSE(user.enabled("?UNDO")) << "the undo list is empty again";
    // The menu action must agree with the button, as both offer the same undo.
    EXPECT_FALSE(window().action(u"?REELUNDO")->isEnabled());

    const auto records = recordsAfterEnd();
    // The count is unchanged and Odes is still at index 2, so undo cleared the mark on the old
    // record and did not add a new one.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].TITLE.text(), "Odes");
    EXPECT_EQ(records[2].DELETED, 0);
}

TEST_F(BrowseWindow, UndoOfAnUnsavedAddDiscardsItAndReselectsTheBookShownBefore) {
    WindowDriver user = open({book("Emma"), book("Odes")});
    // Selecting the second row matters: after the undo, a return to Odes can't be mistaken for a
    // fallback to the first row.
    user.clickRow(2);
    user.click("?NEW");
    EXPECT_EQ(user.rows(), (QStringList{"Emma ()", "Odes ()", ""}));
    EXPECT_EQ(user.selectedRow(), 3);
    EXPECT_TRUE(user.entry("?MOV:TITLE").isEmpty());
    EXPECT_FALSE(user.enabled("?NEW"));
    EXPECT_FALSE(user.enabled("?DUPLICATE"));
    EXPECT_TRUE(user.enabled("?UNDO"));
    EXPECT_EQ(QApplication::focusWidget(), window().control(u"?MOV:TITLE"));

    user.click("?UNDO");
    EXPECT_EQ(user.rows(), (QStringList{"Emma ()", "Odes ()"}));
    EXPECT_EQ(user.selectedText(), QString("Odes ()"));
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Odes"));
    EXPECT_TRUE(user.enabled("?NEW"));
    EXPECT_FALSE(user.enabled("?UNDO"));
    EXPECT_EQ(recordsAfterEnd().size(), 3u) << "the pending record is gone from the file";
}

// Insert on the list adds, Delete on the list deletes (here the pending new book), and leaving
// a new book whose title is blank for another row discards it without writing anything.
TEST_F(BrowseWindow, KeysOnTheListAddAndDeleteAndABlankNewBookIsDiscardedOnLeaving) {
    WindowDriver user = open({book("Emma"), book("Odes")});
    user.keyOnList(Qt::Key_Insert);
    ASSERT_EQ(user.rows(), (QStringList{"Emma ()", "Odes ()", ""}));
    // The pending blank row is the selected one, so the key removes that and leaves both stored
    // books alone.
    user.keyOnList(Qt::Key_Delete);
    EXPECT_EQ(user.rows(), (QStringList{"Emma ()", "Odes ()"}));
    EXPECT_TRUE(user.enabled("?NEW"));

    user.keyOnList(Qt::Key_Insert);
    ASSERT_EQ(user.rows().size(), 3);
    user.clickRow(1);
    EXPECT_EQ(user.rows(), (QStringList{"Emma ()", "Odes ()"}));
    EXPECT_EQ(user.selectedText(), QString("Emma ()"));
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Emma"));
    EXPECT_FALSE(user.enabled("?SAVE"));

    user.keyOnList(Qt::Key_Return);
    EXPECT_EQ(user.rows().size(), 2) << "Enter does nothing";
    // Two books and the extra record, so neither of the two inserts left anything in the file.
    EXPECT_EQ(recordsAfterEnd().size(), 3u);
}

TEST_F(BrowseWindow, FindTabFollowsTheCategoryTabsAndGoesWhenAnotherTabIsChosen) {
    WindowDriver user = open(
        {book("Emma", "Jane Austen", "Fiction"), book("Odes", "Keats", "Poetry"),
         book("Walden", "Henry Thoreau", "Essays"), book("Persuasion", "Jane Austen", "Fiction")});
    user.clickRow(1);
    user.click(
        "?DELETE"); // Emma goes; and there is something to undo, hidden while the find tab is there
    ASSERT_TRUE(user.enabled("?UNDO"));
    // Qt reports a focus widget only for the active window, so the focus check below depends on
    // this wait.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    procedure().perform([this] { (void)procedure().catalogue().find("Austen", false); });

    const QStringList tabs = user.tabs();
    // Fiction keeps its tab because Persuasion is still in it; the fifth tab is the one the find
    // added.
    ASSERT_EQ(tabs.size(), 5);
    EXPECT_EQ(tabs.mid(0, 4), (QStringList{"ALL", "Essays", "Fiction", "Poetry"}));
    EXPECT_EQ(user.selectedTab(), 5);
    // The sheet counts its pages from 0, so widget(4) is the page of tab 5.
    EXPECT_EQ(window().sheet()->widget(4)->property("fieldNumber").toInt(), 48 + 3);
    // Emma is also by Jane Austen and would be a second hit if its deletion were ignored.
    EXPECT_EQ(user.rows().size(), 1) << "a deleted book is never a hit";
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Persuasion"));
    // The find leaves the last marked field focused with its hit selected.
    QLineEdit* author = user.lineEditOf("?MOV:AUTHOR");
    EXPECT_EQ(QApplication::focusWidget(), window().control(u"?MOV:AUTHOR"));
    EXPECT_EQ(author->selectedText(), QString("Austen"));
    EXPECT_FALSE(user.enabled("?UNDO"));
    EXPECT_FALSE(user.enabled("?SAVE"));

    user.clickTab(2);
    EXPECT_EQ(user.tabs(), (QStringList{"ALL", "Essays", "Fiction", "Poetry"}));
    EXPECT_EQ(user.selectedTab(), 2);
    EXPECT_EQ(user.rows(), QStringList{"Walden (Henry Thoreau)"});
    EXPECT_TRUE(user.enabled("?UNDO")) << "leaving the find tab gives the undo back";
}

TEST_F(BrowseWindow, FocusTimerRunsOnlyWhileTheWindowIsActive) {
    open({book("Emma")});
    window().activateWindow();
    // Activation is granted by the window system some time after the request, so the timer is
    // checked only once it has arrived.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_TRUE(window().focusTimer().isActive());
    EXPECT_EQ(window().focusTimer().interval(), 200);
    // A second top-level window takes the activation away, which must stop the timer.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(window().focusTimer().isActive());
}

} // namespace
} // namespace shv::mainwindow::test
