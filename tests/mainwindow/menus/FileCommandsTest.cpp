/*
 * Runs FILENEW, FILEOPEN and FILESAVEAS against a real catalogue in a temporary folder, with the
 * file dialog's answer queued before the command is called. A command gets its surroundings from
 * context(), whose load step is the fixture's load(): it takes the file name from the settings,
 * opens that catalogue and counts the call in loads. The tests then compare the open catalogue,
 * the settings, the recorded message boxes and the files on disk. Home.shv is open at the start of
 * each test, so a cancelled or refused command can be checked for leaving it as it was.
 */
#include "mainwindow/menus/FileCommands.h"

#include "tests/mainwindow/menus/MenuFixture.h"

#include <QFile>

namespace shv::mainwindow::menus::test {
namespace {

using platform::FileDialogRequest;

class FileCommandsTest : public MenuFixture {
protected:
    void SetUp() override {
        // The books go in as Emma, Dune. Checks on the stored file expect that order after a
        // header record with a blank title, while the shown list is expected sorted: Dune, Emma.
        writeCatalogue(inWork("Home.shv"), {book("Emma", "Austen"), book("Dune", "Herbert")});
        openCatalogue(inWork("Home.shv"));
        // openCatalogue has already run load() once. Setting the count back to zero lets the tests
        // count only the loads their command causes.
        loads = 0;
    }
};

TEST_F(FileCommandsTest, EachDialogHasItsTitleModeFilterAndStartsAtTheOpenCatalogue) {
    struct Case {
        void (*command)(const MenuContext&);
        FileDialogRequest::Mode mode;
        QString title;
        QString filter;
    };
    // Filters are compared exactly, letter case included: FILENEW's has *.SHV where the other two
    // have *.shv.
    const Case cases[] = {
        {FILENEW, FileDialogRequest::Mode::Save, "Create a New Shelvarium File",
         "Shelvarium|*.SHV|ALL|*.*"},
        {FILEOPEN, FileDialogRequest::Mode::Open, "Open a Different Shelvarium File",
         "Shelvarium|*.shv|ALL|*.*"},
        {FILESAVEAS, FileDialogRequest::Mode::Save, "Save Shelvarium File As ...",
         "Shelvarium|*.shv|ALL|*.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Requests pile up over the passes of the loop, so the check is for one more than before,
        // not for a fixed total.
        const std::size_t before = dialogs.requests().size();
        c.command(context()); // no answer queued: the user cancels
        ASSERT_EQ(dialogs.requests().size(), before + 1);
        const FileDialogRequest& asked = dialogs.requests().back();
        EXPECT_EQ(asked.mode, c.mode);
        EXPECT_EQ(asked.title, c.title);
        EXPECT_EQ(asked.filterList, c.filter);
        EXPECT_EQ(asked.startPath, inWorkQ("Home.shv"));
        // Cancelled: nothing changes.
        EXPECT_EQ(loads, 0);
        EXPECT_TRUE(catalogue.isOpen());
        EXPECT_EQ(catalogue.REELVARIUMFILE(), inWork("Home.shv"));
        EXPECT_EQ(listed(), (std::vector<std::string>{"Dune (Herbert)", "Emma (Austen)"}));
        EXPECT_EQ(boxes.count(), 0u);
    }
}

TEST_F(FileCommandsTest, FileNewMakesACatalogueOfOneHeaderRecordAndLoadsIt) {
    dialogs.answer(inWorkQ("Fresh.shv"));
    FILENEW(context());
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(reported.errors.empty());
    const auto records = storedRecords(inWork("Fresh.shv"));
    // Stops the test here if the file is empty, since records[0] is read next.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].TITLE.isBlank());
    // 82100 is the day the fixture's fixed clock returns; both dates of the header record must
    // come from that clock.
    EXPECT_EQ(records[0].CREATEDDATE(), 82100);
    EXPECT_EQ(records[0].CHANGEDDATE(), 82100);
    // The header record is stored but is neither listed nor counted as an entry.
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(catalogue.TOTALENTRIES(), 0);
    EXPECT_TRUE(catalogue.commands().NEW);
    EXPECT_TRUE(catalogue.commands().REELDUPLICATE);
    EXPECT_EQ(rememberedCatalogue(), inWork("Fresh.shv"));
    EXPECT_EQ(window.windowTitle().toStdString(),
              catalogue::OpenCatalogue::TITLESTRING() + " (" + inWork("Fresh.shv") + ")");
    // The catalogue left behind keeps its books.
    EXPECT_EQ(titles(storedRecords(inWork("Home.shv"))),
              (std::vector<std::string>{"", "Emma", "Dune"}));
}

TEST_F(FileCommandsTest, FileNewOverAnExistingCatalogueReplacesItAsTheDialogAsked) {
    writeCatalogue(inWork("Old.shv"), {book("Gone")});
    dialogs.answer(inWorkQ("Old.shv")); // the dialog asked before replacing it
    FILENEW(context());
    // Only the new header record is left; the book Gone went with the old contents.
    EXPECT_EQ(storedRecords(inWork("Old.shv")).size(), 1u);
    EXPECT_TRUE(listed().empty());
}

TEST_F(FileCommandsTest, FileOpenLoadsTheChosenCatalogueAndRemembersIt) {
    writeCatalogue(inWork("Other.shv"), {book("Walden", "Thoreau", "Essays")});
    dialogs.answer(inWorkQ("Other.shv"));
    FILEOPEN(context());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Walden (Thoreau)"}));
    // Two tabs: ALL and the one category, Essays.
    EXPECT_EQ(catalogue.tabCount(), 2u);
    EXPECT_EQ(rememberedCatalogue(), inWork("Other.shv"));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(FileCommandsTest, FileOpenOfADamagedFileSaysSoAndLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Empty.shv", QByteArray()},
        {"Text.shv", QByteArray("Title,Author\r\nDune,Herbert\r\n")},
        {"Noise.shv", QByteArray(4096, '\x5A')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes recorded in an earlier pass would break the count of exactly one below.
        boxes.clear();
        const QString path = inWorkQ(c.name);
        {
            // The inner block closes the file, so its bytes are written out before the command
            // opens it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        dialogs.answer(path);
        // load() ignores the result of the open and writes the settings entry either way, which is
        // why the damaged file is still remembered below.
        FILEOPEN(context());
        EXPECT_FALSE(catalogue.isOpen());
        EXPECT_TRUE(listed().empty());
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().caption, QString("File Access Error"));
        EXPECT_TRUE(
            boxes.last().text.startsWith("File (" + path + ") could not be opened.  Error: "))
            << boxes.last().text.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compares every byte, so a failed open that wrote a header or repaired anything would
        // show.
        EXPECT_EQ(file.readAll(), c.bytes);
        // The window names the file; the next start tries it again, as after any load.
        EXPECT_EQ(rememberedCatalogue(), path.toStdString());
    }
    // A good catalogue opens again afterwards.
    dialogs.answer(inWorkQ("Home.shv"));
    // The catalogue is still closed from the last damaged file, so this also covers opening from
    // that state.
    FILEOPEN(context());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune (Herbert)", "Emma (Austen)"}));
}

TEST_F(FileCommandsTest, SaveAsCopiesTheCatalogueAndGoesOnWithTheCopy) {
    dialogs.answer(inWorkQ("Copy.shv"));
    FILESAVEAS(context());
    EXPECT_TRUE(reported.errors.empty());
    EXPECT_EQ(catalogue.REELVARIUMFILE(), inWork("Copy.shv"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"Dune (Herbert)", "Emma (Austen)"}));
    EXPECT_EQ(rememberedCatalogue(), inWork("Copy.shv"));
    // load() renames the catalogue to whatever the settings hold, so the settings must name the
    // copy too.
    EXPECT_EQ(settings.REELVARIUMFILE.text(), inWork("Copy.shv"));
    EXPECT_EQ(window.windowTitle().toStdString(),
              catalogue::OpenCatalogue::TITLESTRING() + " (" + inWork("Copy.shv") + ")");
    // A book saved now goes into the copy; the original keeps what it had.
    catalogue.add();
    // The new title is set between beginEdit and save, on the entry that add started.
    catalogue.beginEdit();
    catalogue.MOV().TITLE = "Middlemarch";
    catalogue.save();
    // liveTitles passes over deleted and blank records after the header, so such records in the
    // copy do not matter here. The original is checked with titles, which skips nothing.
    EXPECT_EQ(liveTitles(storedRecords(inWork("Copy.shv"))),
              (std::vector<std::string>{"", "Emma", "Dune", "Middlemarch"}));
    EXPECT_EQ(titles(storedRecords(inWork("Home.shv"))),
              (std::vector<std::string>{"", "Emma", "Dune"}));
}

TEST_F(FileCommandsTest, SaveAsIntoAFolderThatIsNotThereReportsTheCopy) {
    dialogs.answer(inWorkQ("missing/Copy.shv"));
    FILESAVEAS(context());
    // Must hold before back() is called, which is undefined on an empty vector.
    ASSERT_FALSE(reported.errors.empty());
    EXPECT_EQ(reported.errors.back().caption, "Can't Copy Shelvarium");
    // The original is untouched and opens again.
    EXPECT_EQ(titles(storedRecords(inWork("Home.shv"))),
              (std::vector<std::string>{"", "Emma", "Dune"}));
}

TEST_F(FileCommandsTest, APathLongerThanTheCatalogueNameHoldsIsRefusedAndNothingChanges) {
    // The name alone is 120 + 4 = 124 characters, over the limit of 100 however short the
    // temporary folder's path is.
    const QString longPath = inWorkQ(std::string(120, 'x') + ".shv");
    for (void (*command)(const MenuContext&) : {FILENEW, FILEOPEN, FILESAVEAS}) {
        boxes.clear();
        dialogs.answer(longPath);
        command(context());
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_TRUE(boxes.last().text.contains("at most 100 characters"));
        EXPECT_EQ(loads, 0);
        EXPECT_EQ(catalogue.REELVARIUMFILE(), inWork("Home.shv"));
        EXPECT_TRUE(catalogue.isOpen());
        // A changed setting would make the next load() switch to the refused path, even with the
        // catalogue itself untouched.
        EXPECT_EQ(settings.REELVARIUMFILE.text(), inWork("Home.shv"));
    }
    // Neither FILENEW nor FILESAVEAS may have created the file before the length was refused.
    EXPECT_FALSE(QFile::exists(longPath));
}

} // namespace
} // namespace shv::mainwindow::menus::test
