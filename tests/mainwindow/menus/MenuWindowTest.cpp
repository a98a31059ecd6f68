// The File menu, the conversions and the find in the real window: menu items and buttons
// triggered as a user triggers them, dialogs answered by the recorders, and the window and the
// files checked afterwards.
#include "mainwindow/conversions/ConversionCommands.h"
#include "platform/FileDialogs.h"
#include "tests/mainwindow/StartupFixture.h"
#include "tests/mainwindow/WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace shv::mainwindow::test {
namespace {

// open() has to come first in each test: it starts the program and sets procedure_, which
// window(), choose() and title() dereference without a check. Answers to file dialogs and message
// boxes are queued before the command that needs them, because the dialog comes up while the
// command is still running.
class MenuWindow : public StartupFixture {
protected:
    WindowDriver open(const std::vector<catalogue::BookRecord>& books) {
        // The file must exist and be remembered before start(), so that the program comes up with
        // these books already shown and no dialog has to be answered first.
        writeCatalogue(inWork("Home.shv"), books);
        rememberCatalogue(inWork("Home.shv"));
        procedure_ = &start();
        // This name lives outside the fixture, so one left by a conversion in an earlier test
        // would otherwise still be there.
        conversions::SOURCENAME().clear();
        return WindowDriver(procedure_->window());
    }
    MainWindow& window() { return procedure_->window(); }
    // A failed ASSERT here leaves only this helper; the calling test goes on with the failure
    // recorded. The enabled check matters because trigger() on a disabled action does nothing, and
    // the test would then fail later for a less obvious reason.
    void choose(const char* label) {
        QAction* item = window().action(QString::fromLatin1(label));
        ASSERT_NE(item, nullptr) << label;
        ASSERT_TRUE(item->isEnabled()) << label;
        item->trigger();
        WindowDriver::settle();
    }
    // The find dialog, once up, gets `text` typed over its own and OK.
    void answerFind(const QString& text, bool ignoreCase) {
        // The zero timer fires once an event loop runs, which here is the dialog's own modal loop.
        // So answerFind() is called before the command that opens the dialog. The lambda runs
        // after this function has returned, hence the captures by value.
        QTimer::singleShot(0, [text, ignoreCase] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* entry = dialog->findChild<QLineEdit*>("?FINDSTRING");
            // Without the selection the keys would be added to a text left from an earlier find.
            entry->selectAll();
            QTest::keyClicks(entry, text);
            auto* box = dialog->findChild<QAbstractButton*>("?IGNORECASE");
            // A click toggles the box, so it is clicked only when its state differs from the
            // wanted one.
            if (box->isChecked() != ignoreCase) {
                QTest::mouseClick(box, Qt::LeftButton);
            }
            QTest::mouseClick(dialog->findChild<QPushButton*>("?OK"), Qt::LeftButton);
        });
    }
    QString title() { return window().windowTitle(); }
    static QString titleFor(const std::string& path) {
        return Cinevarium::windowTitleFor(QString::fromStdString(path));
    }

    platform::RecordingFileDialogPresenter dialogs;

private:
    Cinevarium* procedure_ = nullptr;
};

TEST_F(MenuWindow, SaveAsShowsTheCopyAndTheNextStartOpensIt) {
    WindowDriver user = open({book("Emma", "Austen"), book("Dune", "Herbert")});
    dialogs.answer(QString::fromStdString(inWork("Copy.shv")));
    choose("?FILESAVEAS");
    EXPECT_EQ(dialogs.requests().back().title, QString("Save Shelvarium File As ..."));
    EXPECT_EQ(title(), titleFor(inWork("Copy.shv")));
    EXPECT_EQ(user.rows(), (QStringList{"Dune (Herbert)", "Emma (Austen)"}));
    EXPECT_EQ(rememberedCatalogue(), inWork("Copy.shv"));
    // Two books plus the untitled record that stands first in a catalogue file: 2 + 1 = 3.
    EXPECT_EQ(storedRecords(inWork("Copy.shv")).size(), 3u);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(MenuWindow, FileNewShowsAnEmptyCatalogueReadyForItsFirstBook) {
    WindowDriver user = open({book("Emma", "Austen", "Novels")});
    dialogs.answer(QString::fromStdString(inWork("Fresh.shv")));
    choose("?FILENEW");
    EXPECT_EQ(title(), titleFor(inWork("Fresh.shv")));
    EXPECT_TRUE(user.rows().isEmpty());
    EXPECT_EQ(user.tabs(), QStringList{"ALL"});
    EXPECT_EQ(user.total(), QString("0"));
    EXPECT_TRUE(user.enabled("?NEW"));
    // Only the leading record is stored, no book yet.
    EXPECT_EQ(storedRecords(inWork("Fresh.shv")).size(), 1u);
    EXPECT_EQ(rememberedCatalogue(), inWork("Fresh.shv"));
}

TEST_F(MenuWindow, OpeningADamagedFileSaysWhyTheWindowStaysEmpty) {
    WindowDriver user = open({book("Emma", "Austen")});
    const QByteArray noise(2048, '\x33');
    {
        // The inner scope closes the file, so all 2048 bytes are written out before the program
        // opens it.
        QFile file(QString::fromStdString(inWork("Broken.shv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(noise);
    }
    dialogs.answer(QString::fromStdString(inWork("Broken.shv")));
    choose("?FILEOPEN");
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().caption, QString("File Access Error"));
    EXPECT_TRUE(user.rows().isEmpty());
    // The title names the damaged file even though none of its content is shown.
    EXPECT_EQ(title(), titleFor(inWork("Broken.shv")));
    QFile file(QString::fromStdString(inWork("Broken.shv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are unchanged: the failed open neither repaired nor overwrote the file.
    EXPECT_EQ(file.readAll(), noise);
}

TEST_F(MenuWindow, ExportAndImportFromTheMenuGiveACatalogueThatListsTheSameBooks) {
    WindowDriver user =
        open({book("Emma", "Austen", "Novels"), book("Dune", "Herbert"), book("Walden")});
    // Taken before any conversion, as the measure for the catalogue that comes back from the CSV
    // file.
    const QStringList rows = user.rows();
    dialogs.answer(QString::fromStdString(inWork("Home.shv")));
    choose("?CONVERTTOCSV");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(inWork("Home.CSV"))));
    dialogs.answer(QString::fromStdString(inWork("Home.CSV")));
    choose("?CONVERTFROMCSV");
    EXPECT_EQ(boxes.count(), 0u);
    // The window still shows its own catalogue; the import is opened like any other.
    EXPECT_EQ(title(), titleFor(inWork("Home.shv")));
    // The import's file differs from the original Home.shv only in the case of its ending. On a
    // case-sensitive file system these are two files, so the rows checked below come from the
    // import.
    dialogs.answer(QString::fromStdString(inWork("Home.SHV")));
    choose("?FILEOPEN");
    EXPECT_EQ(user.rows(), rows);
    EXPECT_EQ(user.tabs(), (QStringList{"ALL", "Novels"}));
}

TEST_F(MenuWindow, AnImportWithATitleLineKeepsThatBookWhenTheUserSaysSo) {
    WindowDriver user = open({book("Emma", "Austen")});
    {
        QFile file(QString::fromStdString(inWork("list.csv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // There is no heading line: the first line is already a book, which is why the program has
        // to ask about it. Yes keeps it, so the total below is 2 and not 1.
        file.write("Beowulf,,0.00\r\nIliad,,0.00\r\n");
    }
    boxes.answer(platform::ButtonYes);
    dialogs.answer(QString::fromStdString(inWork("list.csv")));
    choose("?CONVERTFROMCSV");
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().text.contains("holds the title \"Beowulf\""));
    dialogs.answer(QString::fromStdString(inWork("list.SHV")));
    choose("?FILEOPEN");
    // Both lines are books (a spreadsheet's lines carry no display texts, so the list rows
    // stay blank until a book is saved).
    EXPECT_EQ(user.total(), QString("2"));
    user.clickRow(1);
    // Copied before the next click, which puts the other book into the same entry.
    const QString first = user.entry("?MOV:TITLE");
    user.clickRow(2);
    EXPECT_EQ((QStringList{first, user.entry("?MOV:TITLE")}), (QStringList{"Beowulf", "Iliad"}));
}

TEST_F(MenuWindow, FindInTheNotesAndWithOrWithoutLetterCase) {
    catalogue::BookRecord walden = book("Walden", "Thoreau");
    walden.CONTENTS = "A journal of the pond";
    WindowDriver user = open({book("Emma", "Austen", "Novels"), walden});

    // The text stands in the notes only.
    answerFind("pond", false);
    // The first find goes through the button and the later ones through the menu item, so both
    // ways in are covered.
    user.click("?FIND");
    EXPECT_EQ(user.tabs(), (QStringList{"ALL", "Novels", "Has \"pond\""}));
    // Tabs are counted from 1: ALL is 1, Novels 2 and the find tab 3.
    EXPECT_EQ(user.selectedTab(), 3);
    EXPECT_EQ(user.rows(), QStringList{"Walden (Thoreau)"});
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Walden"));

    // "austen" is written with a capital: found only when letter case is ignored.
    answerFind("austen", false);
    choose("?REELFIND");
    ASSERT_EQ(boxes.count(), 1u) << "the notice only, no error after it";
    EXPECT_EQ(boxes.requests()[0].text, QString("No Matching Books Were Found"));
    EXPECT_EQ(boxes.requests()[0].caption, QString("Find Matching Book Entries"));
    EXPECT_EQ(boxes.requests()[0].icon, platform::MessageIcon::None);
    // The tab of the earlier find for "pond" is gone too, and the selection falls back to ALL with
    // both books listed.
    EXPECT_EQ(user.tabs(), (QStringList{"ALL", "Novels"})) << "the find tab goes";
    EXPECT_EQ(user.selectedTab(), 1);
    EXPECT_EQ(user.rows(), (QStringList{"Emma (Austen)", "Walden (Thoreau)"}));

    // Drops the recorded notice, so that the count of 0 at the end speaks for the third find
    // alone.
    boxes.clear();
    answerFind("austen", true);
    choose("?REELFIND");
    EXPECT_EQ(user.tabs(), (QStringList{"ALL", "Novels", "Has \"austen\""}));
    EXPECT_EQ(user.entry("?MOV:TITLE"), QString("Emma"));
    EXPECT_EQ(user.rows(), QStringList{"Emma (Austen)"});
    EXPECT_EQ(boxes.count(), 0u);
}

} // namespace
} // namespace shv::mainwindow::test
