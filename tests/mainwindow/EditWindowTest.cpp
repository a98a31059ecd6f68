// Editing in the real window: Add, Duplicate, Save and Undo from the buttons, typing into the
// entry fields, leaving a new book for another row, a new category tab, a save that fails,
// each checked in the window and in the file.
#include "storage/os/FaultyFileSystem.h"
#include "tests/mainwindow/CatalogueWindowFixture.h"
#include "tests/mainwindow/WindowDriver.h"

namespace shv::mainwindow::test {
namespace {

// The tests start the program with open(), drive it through `user`, and read the file with
// recordsAfterEnd(), which ends the program first. Expected summaries begin with "/0", the header
// record, so the first book given to open() is record 1.
class EditWindow : public CatalogueWindowFixture {};

using Records = std::vector<std::string>;

// A new book takes two records: the blank pending version, marked deleted, and the saved version
// added after it. The next load drops the blank one, so the file goes from four records to three.
TEST_F(EditWindow, AddTypeSaveKeepsThePendingVersionUntilTheNextLoad) {
    WindowDriver user = open({book("Emma", "Jane Austen")});
    user.click("?NEW");
    user.type("?MOV:TITLE", "Middlemarch");
    user.type("?MOV:AUTHOR", "George Eliot");
    EXPECT_TRUE(user.enabled("?SAVE"));
    user.click("?SAVE");

    EXPECT_EQ(user.rows(), (QStringList{"Emma (Jane Austen)", "Middlemarch (George Eliot)"}));
    EXPECT_EQ(user.selectedText(), QString("Middlemarch (George Eliot)"));
    EXPECT_EQ(user.total(), QString("2"));
    EXPECT_FALSE(user.enabled("?SAVE"));
    EXPECT_TRUE(user.enabled("?NEW"));
    const auto records = recordsAfterEnd();
    EXPECT_EQ(summary(records), (Records{"/0", "Emma/0", "/1", "Middlemarch/0"}));
    // Record 3 is the saved book: 0 is the header, 1 is Emma and 2 the blank pending version.
    EXPECT_EQ(records[3].AUTHOR.text(), "George Eliot");
    EXPECT_EQ(records[3].TITLEKEY.text(), "Middlemarch (George Eliot)");

    // The first run has already ended in recordsAfterEnd(), so the program can be started again
    // here on the catalogue it remembers.
    WindowDriver again = reopen();
    EXPECT_EQ(again.rows(), (QStringList{"Emma (Jane Austen)", "Middlemarch (George Eliot)"}));
    EXPECT_EQ(summary(recordsAfterEnd()), (Records{"/0", "Emma/0", "Middlemarch/0"}));
}

TEST_F(EditWindow, SaveWithoutAChangeWritesANewVersionAndTheOldOneIsNeverListed) {
    WindowDriver user = open({book("Emma", "Jane Austen")});
    EXPECT_FALSE(user.enabled("?SAVE"));
    // The click puts the cursor in the field without typing anything, and that alone must enable
    // Save.
    QTest::mouseClick(user.lineEditOf("?MOV:TITLE"), Qt::LeftButton);
    ASSERT_TRUE(user.enabled("?SAVE")) << "entering a field is what counts as a change";
    user.click("?SAVE");
    EXPECT_EQ(user.rows(), QStringList{"Emma (Jane Austen)"});
    EXPECT_TRUE(user.enabled("?UNDO"));

    const auto records = recordsAfterEnd();
    // A save never overwrites the stored text: the old version stays at index 1, marked deleted,
    // and the new one is added at index 2.
    ASSERT_EQ(summary(records), (Records{"/0", "Emma/1", "Emma/0"}));
    // book() stamps its records with the fixed values 82001 and 100, so a save that carried the
    // old stamp over would show up here as equal.
    EXPECT_FALSE(records[2].CHANGED == records[1].CHANGED) << "the new version has new stamps";
    WindowDriver again = reopen();
    EXPECT_EQ(again.rows(), QStringList{"Emma (Jane Austen)"});
}

TEST_F(EditWindow, DuplicateCopiesTheUnsavedEditsAndLeavesTheOriginalAsStored) {
    WindowDriver user = open({book("Emma", "Jane Austen", "Fiction")});
    user.type("?MOV:TITLE", "Emma, second copy");
    user.click("?DUPLICATE");
    // The copy's row stays blank until Save, although the entry fields already show the copied
    // values.
    EXPECT_EQ(user.rows(), (QStringList{"Emma (Jane Austen)", ""}));
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Emma, second copy"));
    EXPECT_EQ(user.entry("?MOV:CATEGORY"), QString("Fiction"));
    // While the copy is pending the New button is disabled, but the menu's item for a new book
    // stays enabled.
    EXPECT_FALSE(user.enabled("?NEW"));
    EXPECT_TRUE(procedure().window().action(u"?REELNEW")->isEnabled());
    user.click("?SAVE");

    EXPECT_EQ(user.rows(), (QStringList{"Emma (Jane Austen)", "Emma, second copy (Jane Austen)"}));
    const auto records = recordsAfterEnd();
    // Unlike the blank version that New leaves, the pending version of a duplicate already carries
    // the typed title. "Emma/0" shows that the edit never reached the original.
    ASSERT_EQ(summary(records),
              (Records{"/0", "Emma/0", "Emma, second copy/1", "Emma, second copy/0"}));
    EXPECT_EQ(records[3].CATEGORY.text(), "Fiction");
}

// Leaving a new book for another row saves it when it has a title, and keeps the row moved
// to selected; with only a category typed it is discarded and nothing is stored.
TEST_F(EditWindow, LeavingANewBookSavesItWithATitleAndDiscardsItWithout) {
    WindowDriver user = open({book("Emma"), book("Odes")});
    user.click("?NEW");
    user.type("?MOV:CATEGORY", "Poetry");
    // Row 2 is Odes. Leaving the untitled book must also drop its category, so no Poetry tab
    // appears beside ALL.
    user.clickRow(2);
    EXPECT_EQ(user.rows(), (QStringList{"Emma ()", "Odes ()"}));
    EXPECT_EQ(user.tabs(), QStringList{"ALL"});
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Odes"));

    user.click("?NEW");
    user.type("?MOV:TITLE", "Walden");
    // The save adds a row while the selection is moving, so the checks below make sure that the
    // user still lands on Emma and not on Walden.
    user.clickRow(1);
    EXPECT_EQ(user.rows(), (QStringList{"Emma ()", "Odes ()", "Walden ()"}));
    EXPECT_EQ(user.selectedText(), QString("Emma ()"));
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Emma"));
    EXPECT_EQ(user.total(), QString("3"));
    // New was clicked twice but the file has one "/1", the pending version of Walden: the
    // discarded book leaves no record.
    EXPECT_EQ(summary(recordsAfterEnd()), (Records{"/0", "Emma/0", "Odes/0", "/1", "Walden/0"}));
}

TEST_F(EditWindow, ANewCategoryBeforeTheShownTabKeepsTheUserOnTheSameCategory) {
    WindowDriver user =
        open({book("Emma", "Jane Austen", "Fiction"), book("Odes", "Keats", "Poetry"),
              book("Ariel", "Sylvia Plath", "Poetry")});
    // Tabs count from 1, so 3 is Poetry after ALL and Fiction. Its first row, Ariel, is the book
    // edited next.
    user.clickTab(3);
    ASSERT_EQ(user.rows(), (QStringList{"Ariel (Sylvia Plath)", "Odes (Keats)"}));
    user.type("?MOV:CATEGORY", "Drama");
    user.click("?SAVE");

    EXPECT_EQ(user.tabs(), (QStringList{"ALL", "Drama", "Fiction", "Poetry"}));
    // Drama is put in before Fiction, which moves Poetry from 3 to 4. Keeping the old number would
    // have shown Fiction instead.
    EXPECT_EQ(user.selectedTab(), 4);
    EXPECT_EQ(user.rows(), QStringList{"Odes (Keats)"});
    // Sheet pages count from 0 and page 0 is ALL. The category pages must carry 48, 49 and 50 in
    // tab order, even though Drama was added last.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(procedure().window().sheet()->widget(i)->property("fieldNumber").toInt(), 47 + i);
    }
    user.clickTab(2);
    EXPECT_EQ(user.rows(), QStringList{"Ariel (Sylvia Plath)"});
}

TEST_F(EditWindow, AHundredSavesGiveAHundredUndos) {
    WindowDriver user = open({book("Emma")});
    for (int i = 1; i <= 100; ++i) {
        user.type("?MOV:TITLE", QString("Emma %1").arg(i));
        user.click("?SAVE");
        ASSERT_EQ(user.rows(), QStringList{QString("Emma %1 ()").arg(i)});
    }
    // Counts down through the titles each undo must bring back: the first undo returns from "Emma
    // 100" to "Emma 99", the last to plain "Emma".
    for (int i = 99; i >= 0; --i) {
        ASSERT_TRUE(user.enabled("?UNDO")) << i;
        user.click("?UNDO");
        const QString title = i == 0 ? QString("Emma") : QString("Emma %1").arg(i);
        ASSERT_EQ(user.rows(), QStringList{title + " ()"});
        ASSERT_EQ(user.entry("?MOV:TITLE"), title);
    }
    EXPECT_FALSE(user.enabled("?UNDO"));
    const auto records = recordsAfterEnd();
    // The header, the first version and one record for each of the 100 saves make 102. Undo
    // switches the deleted marks and neither adds nor removes records.
    ASSERT_EQ(records.size(), 102u);
    EXPECT_EQ(records[1].TITLE.text(), "Emma");
    EXPECT_EQ(records[1].DELETED, 0) << "the first version is live again";
    for (std::size_t i = 2; i < records.size(); ++i) {
        EXPECT_EQ(records[i].DELETED, 1) << i;
    }
}

// A save whose writes fail half-way: the error is told, the typed values stay on screen, the
// list and the file are as before, and a second Save stores the book.
TEST_F(EditWindow, ASaveThatFailsHalfWayLeavesTheCatalogueAsItWas) {
    storage::os::FaultyFileSystem faulty(storage::os::realFileSystem());
    // Set before open(), because the program is started there. storedRecords() has its own session
    // on the real file system, so its reads do not pass through the faults.
    fileSystem = &faulty;
    WindowDriver user = open({book("Emma", "Jane Austen"), book("Odes", "Keats")});
    const auto before = storedRecords(inWork("Home.shv"));
    user.type("?MOV:TITLE", "Emma (annotated)");

    // The first write (the displayed version marked deleted) goes through, the next fails.
    faulty.failFrom(storage::os::FaultyCall::kWrite,
                    faulty.calls(storage::os::FaultyCall::kWrite) + 2, 28);
    // The fault begins at the count so far plus 2: after 10 writes, the 11th would pass and the
    // 12th fail.
    user.click("?SAVE");
    faulty.clearFaults();

    EXPECT_GE(boxes.count(), 1u) << "the failure is reported";
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Emma (annotated)"));
    EXPECT_EQ(user.rows(), (QStringList{"Emma (Jane Austen)", "Odes (Keats)"}));
    EXPECT_EQ(user.selectedRow(), 1);
    EXPECT_FALSE(user.enabled("?UNDO"));
    // The write that went through had marked Emma deleted, so an equal summary means that the mark
    // was taken back.
    EXPECT_EQ(summary(storedRecords(inWork("Home.shv"))), summary(before));

    // The faults are cleared and the typed title is still in the entry, so the same click now
    // succeeds and adds the new version after Odes.
    user.click("?SAVE");
    EXPECT_EQ(user.rows(), (QStringList{"Emma (annotated) (Jane Austen)", "Odes (Keats)"}));
    EXPECT_EQ(summary(recordsAfterEnd()),
              (Records{"/0", "Emma/1", "Odes/0", "Emma (annotated)/0"}));
}

} // namespace
} // namespace shv::mainwindow::test
