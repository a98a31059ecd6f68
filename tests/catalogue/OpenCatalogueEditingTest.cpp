/*
 * Drives the editing commands of a catalogue and checks the list, the enabled commands and the
 * records in the file. Saving an edit marks the stored version deleted and adds a live one, and
 * the next load purges the deleted version, so the expected record counts depend on whether a load
 * came in between. Leaving a row saves or discards the edit, and undo takes back one step at a
 * time. The later tests put a FaultyFileSystem between the storage engine and the files in memory,
 * to show that a failed save loses neither the stored book nor the typed values.
 */
#include "OpenCatalogueFixture.h"

#include <cstring>

namespace shv::catalogue::test {
namespace {

using OpenCatalogueEditingTest = OpenCatalogueFixture;

TEST_F(OpenCatalogueEditingTest, AddTypeSaveKeepsThePendingVersionUntilTheNextLoad) {
    open({book("Emma", "Jane Austen")});
    catalogue.add();
    EXPECT_NE(catalogue.PENDINGADD(), 0);
    // While a new book is pending no second one can be started, but it can be undone.
    EXPECT_FALSE(catalogue.commands().NEW);
    EXPECT_TRUE(catalogue.commands().UNDO);
    // The pending book has an empty key and is listed last. It moves to its sorted place when it
    // is saved.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Emma (Jane Austen)", ""}));
    EXPECT_EQ(catalogue.selectedRow(), 2u);
    type("Dune", "Frank Herbert");
    catalogue.save();
    EXPECT_EQ(catalogue.PENDINGADD(), 0);
    EXPECT_TRUE(catalogue.commands().NEW);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune (Frank Herbert)", "Emma (Jane Austen)"}));
    // Dune sorts before Emma, so the saved book moves from row 2 to row 1 and the selection goes
    // with it.
    EXPECT_EQ(catalogue.selectedRow(), 1u);
    EXPECT_EQ(displayedTitle(), "Dune");
    EXPECT_EQ(catalogue.TOTALENTRIES(), 2);

    std::vector<BookRecord> records = recordsAfterClose();
    // The header, Emma, the pending version and the saved version. Saving added a record and did
    // not overwrite the pending one.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(records[2].TITLE.isBlank());
    EXPECT_EQ(records[2].DELETED, 1) << "the pending version";
    EXPECT_EQ(records[3].TITLE.text(), "Dune");
    EXPECT_EQ(records[3].DELETED, 0);
    EXPECT_EQ(records[3].TITLEKEY.text(), "Dune (Frank Herbert)");
    // The creation stamp is carried from the pending version to the saved one.
    EXPECT_TRUE(records[3].CREATED == records[2].CREATED);

    catalogue.setFileName(kPath);
    catalogue.OPENREELVARIUM();
    records = recordsAfterClose();
    // Opening the catalogue again purged the pending version, so Dune moved up from index 3 to 2.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].TITLE.text(), "Dune");
}

TEST_F(OpenCatalogueEditingTest, SaveWithoutAChangeWritesANewVersion) {
    open({book("Emma", "Jane Austen")});
    // A save stores the book as a new record, so this position must no longer be the current one
    // afterwards.
    const RecordPosition before = catalogue.CURRENTPOINTER();
    // Has to be a copy, because MOV() shows the new version after the save.
    const BookRecord displayed = catalogue.MOV();
    // Starting an edit is enough to enable SAVE, even if nothing is typed.
    catalogue.beginEdit();
    EXPECT_TRUE(catalogue.commands().SAVE);
    catalogue.save();
    EXPECT_NE(catalogue.CURRENTPOINTER(), before);
    EXPECT_FALSE(catalogue.MOV().CHANGED == displayed.CHANGED);
    const std::vector<BookRecord> records = recordsAfterClose();
    // The header, the old version marked deleted and the new live one.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].DELETED, 1);
    EXPECT_EQ(records[2].DELETED, 0);
    EXPECT_EQ(records[2].TITLE.text(), "Emma");
}

TEST_F(OpenCatalogueEditingTest, AddOnACategoryTabBelongsToIt) {
    open({book("Emma", "Jane Austen", "Novels"), book("Dune", "Frank Herbert", "SF")});
    catalogue.tabChange(3); // SF
    EXPECT_EQ(catalogue.CURRENTTEXT(), "SF");
    catalogue.add();
    EXPECT_EQ(catalogue.MOV().CATEGORY.text(), "SF");
    catalogue.beginEdit();
    // Only the title is set, so the category stays the SF that add filled in from the tab.
    catalogue.MOV().TITLE = "Foundation";
    catalogue.save();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune (Frank Herbert)", "Foundation ()"}));
    EXPECT_EQ(displayedTitle(), "Foundation");
    // All three books are in the full list, while the SF tab shows two of them.
    EXPECT_EQ(catalogue.lists().ALLQUEUE.records(), 3u);
}

TEST_F(OpenCatalogueEditingTest, ANewCategoryBeforeTheShownTabKeepsTheUserOnIt) {
    open({book("Dune", "Frank Herbert", "SF"), book("Emma", "Jane Austen", "Novels")});
    catalogue.tabChange(3); // SF
    type("Dune", "Frank Herbert", "Classics");
    catalogue.MOV().CATEGORY = "SF"; // still SF: the new category comes from another book
    catalogue.save();
    // The copy takes the new category, so the book displayed before it stays in SF and its tab
    // remains.
    catalogue.duplicate();
    type("Dune 2", "Frank Herbert", "Apocrypha");
    catalogue.save();
    EXPECT_EQ(tabs(), (std::vector<std::string>{"ALL", "Apocrypha", "Novels", "SF"}));
    // Apocrypha sorts before Novels and pushes SF from the third place to the fourth. The sheet
    // number has to grow with it, or the user would end up on Novels.
    EXPECT_EQ(catalogue.SHEET(), 4u);
    EXPECT_EQ(catalogue.CURRENTTAB(), 50);
    EXPECT_EQ(catalogue.CURRENTTEXT(), "SF");
}

TEST_F(OpenCatalogueEditingTest, DeleteThenUndoBringsTheBookBackAtItsPosition) {
    open({book("Dune", "Frank Herbert"), book("Emma", "Jane Austen")});
    catalogue.rowChange(2);
    // Kept to show that undo revives the same record and does not store a new one.
    const RecordPosition emma = catalogue.CURRENTPOINTER();
    catalogue.deleteBook();
    EXPECT_EQ(listed(), std::vector<std::string>{"Dune (Frank Herbert)"});
    EXPECT_EQ(catalogue.TOTALENTRIES(), 1);
    // The deleted book was in the last row, so the selection falls back to the row before it.
    EXPECT_EQ(displayedTitle(), "Dune");
    catalogue.undo();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune (Frank Herbert)", "Emma (Jane Austen)"}));
    EXPECT_EQ(catalogue.CURRENTPOINTER(), emma);
    EXPECT_EQ(catalogue.selectedRow(), 2u);
    EXPECT_EQ(displayedTitle(), "Emma");
    EXPECT_FALSE(catalogue.commands().UNDO);
    const std::vector<BookRecord> records = recordsAfterClose();
    // Still the header and the two books: delete and undo only changed the mark on Emma's record.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].DELETED, 0);
}

TEST_F(OpenCatalogueEditingTest, DuplicateCopiesTheUnsavedEdits) {
    open({book("Emma", "Jane Austen")});
    type("Emma, revised", "Jane Austen");
    // The typed title has not been saved at this point. It goes into the copy, and the original
    // keeps its stored title, as the list at the end shows.
    catalogue.duplicate();
    EXPECT_EQ(displayedTitle(), "Emma, revised");
    EXPECT_TRUE(catalogue.commands().REELNEW);
    EXPECT_FALSE(catalogue.commands().NEW);
    catalogue.beginEdit();
    catalogue.save();
    // The blank after "Emma" (0x20) sorts before the comma (0x2C), so the original comes first.
    EXPECT_EQ(listed(),
              (std::vector<std::string>{"Emma (Jane Austen)", "Emma, revised (Jane Austen)"}));
}

TEST_F(OpenCatalogueEditingTest, UndoOfAnUnsavedAddDiscardsItAndShowsTheBookBefore) {
    open({book("Dune", "Frank Herbert"), book("Emma", "Jane Austen")});
    catalogue.rowChange(2);
    catalogue.add();
    // The pending book was in row 3. Undo removes it and returns to row 2, from where add was
    // called.
    catalogue.undo();
    EXPECT_EQ(catalogue.PENDINGADD(), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune (Frank Herbert)", "Emma (Jane Austen)"}));
    EXPECT_EQ(catalogue.selectedRow(), 2u);
    EXPECT_EQ(displayedTitle(), "Emma");
    EXPECT_EQ(recordsAfterClose().size(), 3u) << "the pending record is gone from the file";
}

TEST_F(OpenCatalogueEditingTest, AHundredSavesGiveAHundredUndos) {
    open({book("Book 0")});
    for (int i = 1; i <= 100; ++i) {
        type("Book " + std::to_string(i));
        catalogue.save();
    }
    EXPECT_EQ(catalogue.lists().UNDOQUEUE.records(), 100u);
    // Undo works from the newest save back: after the 100th save the first undo brings back "Book
    // 99" and the last one "Book 0".
    for (int i = 99; i >= 0; --i) {
        catalogue.undo();
        ASSERT_EQ(listed(), std::vector<std::string>{"Book " + std::to_string(i) + " ()"});
        ASSERT_EQ(displayedTitle(), "Book " + std::to_string(i));
    }
    // With the hundred entries used up there is nothing left to take back, so the command is off.
    EXPECT_FALSE(catalogue.commands().UNDO);
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(OpenCatalogueEditingTest, LeavingANewBookWithoutATitleDiscardsIt) {
    open({book("Dune", "Frank Herbert"), book("Emma", "Jane Austen")});
    catalogue.add();
    // Only a category is typed. That is not enough to keep the book, and Poetry must not appear as
    // a tab either.
    type("", "", "Poetry");
    catalogue.rowChange(1);
    EXPECT_EQ(catalogue.PENDINGADD(), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune (Frank Herbert)", "Emma (Jane Austen)"}));
    EXPECT_EQ(tabs(), std::vector<std::string>{"ALL"});
    EXPECT_EQ(recordsAfterClose().size(), 3u);
}

TEST_F(OpenCatalogueEditingTest, LeavingANewBookWithATitleSavesItAndKeepsTheRowMovedTo) {
    open({book("Dune", "Frank Herbert"), book("Emma", "Jane Austen")});
    catalogue.add();
    type("Anna Karenina", "Tolstoy");
    // Row 2 is Emma when the call is made. The save then inserts Anna Karenina in row 1 and moves
    // Emma to row 3, so the target has to be followed as a book and not as a row number.
    catalogue.rowChange(2); // Emma's row
    EXPECT_EQ(listed(), (std::vector<std::string>{"Anna Karenina (Tolstoy)", "Dune (Frank Herbert)",
                                                  "Emma (Jane Austen)"}));
    EXPECT_EQ(catalogue.selectedRow(), 3u);
    EXPECT_EQ(displayedTitle(), "Emma");
}

TEST_F(OpenCatalogueEditingTest, DeletingTheLastBookOfACategoryRemovesItsTab) {
    open({book("Dune", "Frank Herbert", "SF"), book("Emma", "Jane Austen", "Novels")});
    catalogue.tabChange(3); // SF
    catalogue.deleteBook();
    // The tab is removed through a posted event, so the events must be delivered before the tabs
    // are checked.
    deliverPostedEvents();
    EXPECT_EQ(tabs(), (std::vector<std::string>{"ALL", "Novels"}));
    // The tab shown has gone, so the catalogue falls back to ALL.
    EXPECT_EQ(catalogue.SHEET(), 1u);
    EXPECT_EQ(catalogue.CURRENTTEXT(), "ALL");
    EXPECT_EQ(listed(), std::vector<std::string>{"Emma (Jane Austen)"});
    EXPECT_EQ(displayedTitle(), "Emma");
}

TEST_F(OpenCatalogueEditingTest, AnEmptyCatalogueAsksForAddAndDoesNothingElse) {
    open({});
    catalogue.beginEdit();
    // With no book to edit, the user gets a notice and no error. Delete, save and undo below add
    // neither errors nor records.
    EXPECT_EQ(observer.notices, std::vector<Notice>{Notice::PressAdd});
    catalogue.deleteBook();
    catalogue.save();
    catalogue.undo();
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(recordsAfterClose().size(), 1u);
}

TEST_F(OpenCatalogueEditingTest, UndoNeverTouchesAnotherCatalogue) {
    open({book("Dune", "Frank Herbert")});
    // Leaves an undo step that refers to a record position in this file. The rest of the test
    // offers that position in other files, where the step must not be applied.
    catalogue.deleteBook();
    // Another catalogue with a record at the same position.
    writeCatalogue({book("Other", "Someone", "", 1)}, "/books/Other.shv");
    catalogue.setFileName("/books/Other.shv");
    catalogue.OPENREELVARIUM(); // purges its deleted record
    writeCatalogue({book("Other", "Someone", "", 1)}, "/books/Other2.shv");
    catalogue.setFileName("/books/Other2.shv");
    // The second other file is named but not loaded, so its deleted record is not purged and could
    // still be revived by mistake.
    catalogue.closeTable();
    // Without a load, through File New on the first name: a new catalogue of the same name.
    catalogue.setFileName(kPath);
    // Home.shv now has the same name as the file the undo step came from, but it holds new
    // content. Comparing names would not tell the two apart.
    catalogue.createFile();
    catalogue.OPENREELVARIUM();
    catalogue.undo();
    EXPECT_FALSE(catalogue.commands().UNDO);
    EXPECT_EQ(catalogue.TOTALENTRIES(), 0);
    const std::vector<BookRecord> records = recordsAfterClose();
    EXPECT_EQ(records.size(), 1u) << "only the new header record";
    // Index 0 is the header and 1 the deleted book, which undo must not have brought back to life.
    EXPECT_EQ(storedRecords("/books/Other2.shv").at(1).DELETED, 1);
}

// A save whose write fails: nothing is stored, the list is as before and the typed values stay.
TEST(OpenCatalogueFailedSaveTest, AFailedWriteRollsBackAndKeepsTheTypedValues) {
    storage::os::MemoryFileSystem memory;
    memory.makeDirectory("/books");
    // Passes calls on to the file system in memory until a fault is set. The session works through
    // this layer, while the reader at the end goes straight to the memory below.
    storage::os::FaultyFileSystem faulty(memory);
    storage::StorageSession session(faulty);
    {
        // The file is made through a table of its own, which is closed before the catalogue opens
        // the same path.
        BookRecord MOV;
        storage::DeclaredFile table;
        declareReelvarium(table, MOV, "/books/Home.shv");
        ASSERT_TRUE(createCatalogueFile(session.files(), table, MOV).ok());
        ASSERT_EQ(session.files().open(table, kCatalogueOpenMode).error, 0);
        MOV = book("Emma", "Jane Austen");
        ASSERT_EQ(session.files().add(table).error, 0);
        ASSERT_EQ(session.files().close(table).error, 0);
    }
    RecordingObserver observer;
    OpenCatalogue catalogue(session.files());
    catalogue.setObserver(&observer);
    catalogue.setFileName("/books/Home.shv");
    catalogue.OPENREELVARIUM();
    ASSERT_EQ(catalogue.TOTALENTRIES(), 1);
    const RecordPosition displayed = catalogue.CURRENTPOINTER();

    catalogue.beginEdit();
    catalogue.MOV().TITLE = "Emma (annotated)";
    // The count of writes so far plus one is the next write. That one and the ones after it fail
    // until clearFaults is called.
    faulty.failFrom(storage::os::FaultyCall::kWrite,
                    faulty.calls(storage::os::FaultyCall::kWrite) + 1, 28);
    catalogue.save();
    faulty.clearFaults();

    ASSERT_FALSE(observer.errors.empty());
    EXPECT_EQ(catalogue.MOV().TITLE.text(), "Emma (annotated)");
    EXPECT_EQ(catalogue.CURRENTPOINTER(), displayed);
    ASSERT_EQ(catalogue.ACT().records(), 1u);
    // The list still has the key of the stored title, although MOV holds the typed one. No undo
    // entry exists either, since nothing was saved.
    EXPECT_EQ(catalogue.ACT().sortKeyAt(1)->text(), "Emma (Jane Austen)");
    EXPECT_EQ(catalogue.ACT().pointerAt(1), displayed);
    EXPECT_TRUE(catalogue.lists().UNDOQUEUE.records() == 0);

    // The retry works and stores the typed title.
    observer.errors.clear();
    catalogue.save();
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_TRUE(observer.warnings.empty());
    EXPECT_EQ(catalogue.ACT().sortKeyAt(1)->text(), "Emma (annotated) (Jane Austen)");
    EXPECT_EQ(catalogue.closeTable().error, 0);
    storage::StorageSession reader(memory);
    BookRecord record;
    storage::DeclaredFile table;
    declareReelvarium(table, record, "/books/Home.shv");
    ASSERT_EQ(reader.files().open(table, kCatalogueOpenMode).error, 0);
    reader.files().set(table);
    std::vector<std::string> stored;
    while (reader.files().next(table).ok()) {
        stored.push_back(record.TITLE.text() + "/" + std::to_string(record.DELETED));
    }
    // The header, the old version marked deleted and the new one. An extra record here would mean
    // that the failed attempt had left something behind.
    EXPECT_EQ(stored, (std::vector<std::string>{"/0", "Emma/1", "Emma (annotated)/0"}));
    reader.files().close(table);
}

// A catalogue behind a file system that fails chosen writes.
class OpenCatalogueFailingWrites : public ::testing::Test {
protected:
    OpenCatalogueFailingWrites() { memory.makeDirectory("/books"); }

    // Creates the file with a table of its own, closes it and then opens it through the catalogue.
    // An ASSERT that fails here ends this helper only, and the test that called it goes on.
    void open(const std::vector<BookRecord>& books) {
        BookRecord MOV;
        storage::DeclaredFile table;
        declareReelvarium(table, MOV, "/books/Home.shv");
        ASSERT_TRUE(createCatalogueFile(session.files(), table, MOV).ok());
        ASSERT_EQ(session.files().open(table, kCatalogueOpenMode).error, 0);
        for (const BookRecord& record : books) {
            MOV = record;
            ASSERT_EQ(session.files().add(table).error, 0);
        }
        ASSERT_EQ(session.files().close(table).error, 0);
        catalogue.setObserver(&observer);
        catalogue.setFileName("/books/Home.shv");
        ASSERT_TRUE(catalogue.OPENREELVARIUM().loaded());
    }
    // The fault lasts beyond one save, so a test has to call clearFaults before it expects a save
    // to work.
    void failNextWrites() {
        faulty.failFrom(storage::os::FaultyCall::kWrite,
                        faulty.calls(storage::os::FaultyCall::kWrite) + 1, 28);
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> texts;
        for (std::size_t row = 1; row <= catalogue.ACT().records(); ++row) {
            texts.push_back(catalogue.ACT().sortKeyAt(row)->text());
        }
        return texts;
    }

    // The order of these members matters: each of the file layers, the session and the catalogue
    // is built on one declared before it, and they are destroyed in reverse.
    storage::os::MemoryFileSystem memory;
    storage::os::FaultyFileSystem faulty{memory};
    storage::StorageSession session{faulty};
    RecordingObserver observer;
    OpenCatalogue catalogue{session.files()};
};

// Moving to another row saves the edit; when that save fails the user stays on the edited
// book with the typed values, so that nothing typed is lost, and the next move saves it.
TEST_F(OpenCatalogueFailingWrites, AFailedSaveOnLeavingTheRowKeepsTheEditedBookDisplayed) {
    open({book("Emma", "Jane Austen"), book("Odes", "Keats")});
    ASSERT_EQ(catalogue.selectedRow(), 1u);
    const RecordPosition emma = catalogue.CURRENTPOINTER();
    catalogue.beginEdit();
    catalogue.MOV().TITLE = "Emma (annotated)";

    failNextWrites();
    catalogue.rowChange(2);
    faulty.clearFaults();

    ASSERT_FALSE(observer.errors.empty());
    // The move to row 2 does not take place, because showing Odes would overwrite the typed values
    // in MOV.
    EXPECT_EQ(catalogue.selectedRow(), 1u);
    EXPECT_EQ(catalogue.CURRENTPOINTER(), emma);
    EXPECT_EQ(catalogue.MOV().TITLE.text(), "Emma (annotated)");
    // The current key stays the one in the list. If it took the typed title, it would no longer
    // match the stored entry.
    EXPECT_EQ(catalogue.CURRENTSORTKEY().text(), "Emma (Jane Austen)");
    // The edit still counts as unsaved, which makes the next row change try the save again.
    EXPECT_TRUE(catalogue.RECORDCHANGED());
    EXPECT_TRUE(catalogue.commands().SAVE);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Emma (Jane Austen)", "Odes (Keats)"}));
    EXPECT_EQ(catalogue.lists().UNDOQUEUE.records(), 0u);

    observer.errors.clear();
    // The same call now saves the edit first and then moves on to Odes.
    catalogue.rowChange(2);
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(listed(),
              (std::vector<std::string>{"Emma (annotated) (Jane Austen)", "Odes (Keats)"}));
    EXPECT_EQ(catalogue.selectedRow(), 2u);
    EXPECT_EQ(catalogue.MOV().TITLE.text(), "Odes");
}

// A failed save reopens the catalogue file (which takes no changes after a failed write), so a
// save retried while the disk is still full fails at its write again, and works once it has room.
TEST_F(OpenCatalogueFailingWrites, ASaveRetriedOnAFullDiskFailsAgainThenWorks) {
    open({book("Emma", "Jane Austen")});
    catalogue.beginEdit();
    catalogue.MOV().TITLE = "Emma (annotated)";
    failNextWrites();
    catalogue.save();
    ASSERT_FALSE(observer.errors.empty());

    observer.errors.clear();
    // The fault is still set, so this save must fail as well. An error without a warning shows
    // that it got as far as writing and was not turned away at the start.
    catalogue.save();
    EXPECT_FALSE(observer.errors.empty()) << "the write fails again";
    EXPECT_TRUE(observer.warnings.empty()) << "the save itself could begin";
    // The file must be open again after each failure, otherwise the last save could not work.
    EXPECT_TRUE(catalogue.isOpen());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Emma (Jane Austen)"}));
    EXPECT_EQ(catalogue.MOV().TITLE.text(), "Emma (annotated)");

    faulty.clearFaults();
    observer.errors.clear();
    catalogue.save();
    EXPECT_TRUE(observer.errors.empty());
    // One entry with the new title: the two failed attempts have added no rows.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Emma (annotated) (Jane Austen)"}));
}

} // namespace
} // namespace shv::catalogue::test
