/*
 * Runs the export to CSV and the import from CSV as the menu would, with file dialogs, message
 * boxes and sounds replaced by recorders, and then tests the progress window by itself. A test
 * queues its answers first, because a command asks its questions and does its work within one
 * call. What the command left is afterwards read back from the disk, mostly through a storage
 * session separate from the window's. Tests that observe or cancel a running import use a timer,
 * which gets its turn when the import serves the event loop.
 */
#include "mainwindow/conversions/ConversionCommands.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/DayNumber.h"
#include "catalogue/OpenCatalogue.h"
#include "mainwindow/conversions/ProgressWindow.h"
#include "platform/FileDialogs.h"
#include "platform/RecordingMessagePresenter.h"
#include "platform/Sounds.h"
#include "tests/exchange/ConversionFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace shv::mainwindow::conversions::test {
namespace {

using catalogue::BookRecord;
using exchange::test::sameBytes;

// Counts the sounds, and notes which window was up when each one played.
class SoundRecorder : public platform::SoundPlayer {
public:
    // The sound player is global to the program, so the previous one is kept here and put back by
    // the destructor; otherwise later tests would play into a dead object.
    SoundRecorder() { previous_ = platform::setSoundPlayer(this); }
    ~SoundRecorder() override { platform::setSoundPlayer(previous_); }
    void play(platform::Sound sound) override {
        if (sound == platform::Sound::Exclamation) {
            ++exclamations;
        }
        // A title is noted for any kind of sound, but only while a modal window is up, so this
        // list need not be as long as the count of exclamations.
        if (const QWidget* up = QApplication::activeModalWidget()) {
            windowsUp.push_back(up->windowTitle());
        }
    }
    int exclamations = 0;
    std::vector<QString> windowsUp;

private:
    platform::SoundPlayer* previous_ = nullptr;
};

// Gives each test a directory, a storage session, an owner window and recorders for dialogs, boxes
// and sounds. GoogleTest builds a new fixture for each test, so queued answers and counts do not
// carry over; state outside the fixture has to be reset by the constructor.
class ConversionCommandsTest : public ::testing::Test {
protected:
    ConversionCommandsTest() {
        // SOURCENAME() is not a member of the fixture, so a file picked in one test could
        // otherwise reach the next one.
        SOURCENAME().clear();
        registerCsvDriver(session.files());
    }

    std::string inWork(const std::string& name) const {
        return QDir(work_.path()).filePath(QString::fromStdString(name)).toStdString();
    }
    // The clock of the beep: a second passes between any two records unless frozen.
    ConversionContext context() {
        // A context is made afresh for each command. Tests that show a catalogue set openCatalogue
        // before they call this.
        ConversionContext c{session.files(), &window, openCatalogue};
        // Each reading moves the clock on by 1000: 1000, 2000, 3000 and so on. When frozen it
        // gives 0 each time and leaves now alone.
        c.clock = [this] { return frozenClock ? 0 : (now += 1000); };
        return c;
    }
    void writeText(const std::string& path, const QByteArray& bytes) {
        QFile file(QString::fromStdString(path));
        // In a helper, ASSERT leaves only the helper and not the test: a failure here is recorded,
        // but the caller runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readText(const std::string& path) {
        QFile file(QString::fromStdString(path));
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        return file.readAll();
    }
    // Every record of the catalogue at `path`, read by a program of its own that only reads
    // (the window may hold the file open).
    static std::vector<BookRecord> records(const std::string& path) {
        storage::StorageSession other(storage::os::realFileSystem());
        // The table is declared over this one buffer, which next() fills again for each record. It
        // must live as long as the table is in use, and push_back() copies it before the next
        // read.
        BookRecord record;
        storage::DeclaredFile table;
        catalogue::declareReelvarium(table, record, path);
        std::vector<BookRecord> read;
        // Reading only, and denying nothing to others, lets this open succeed beside the session
        // of the window.
        const auto readOnly = storage::os::OpenMode::of(storage::os::OpenMode::kReadOnly,
                                                        storage::os::OpenMode::kDenyNone);
        EXPECT_EQ(other.files().open(table, readOnly).error, 0) << path;
        EXPECT_EQ(other.files().set(table).error, 0);
        // Reading ends at the first next() that is not ok, so the count of records returned is
        // itself worth checking, as the callers do.
        while (other.files().next(table).ok()) {
            read.push_back(record);
        }
        (void)other.files().close(table);
        return read;
    }
    // What the window lists when it loads the catalogue at `path`.
    std::vector<std::string> listed(const std::string& path) {
        // This goes through the load step, which purges records, so unlike records() it may change
        // the file it looks at.
        storage::StorageSession other(storage::os::realFileSystem());
        catalogue::OpenCatalogue catalogue(other.files());
        catalogue.setFileName(path);
        EXPECT_TRUE(catalogue.OPENREELVARIUM().loaded());
        std::vector<std::string> titles;
        // Rows count from 1. rowChange() has to come before MOV() is read, as it brings that row's
        // record into the buffer.
        for (std::size_t row = 1; row <= catalogue.ACT().records(); ++row) {
            catalogue.rowChange(row);
            titles.push_back(catalogue.MOV().TITLE.text());
        }
        return titles;
    }

    // Declared first and so destroyed last: the session below is gone before the directory with
    // its files is removed.
    QTemporaryDir work_;
    storage::StorageSession session{storage::os::realFileSystem()};
    QWidget window;
    // The path the commands are given as the catalogue shown in the window, which an import must
    // not replace.
    std::string openCatalogue;
    platform::RecordingFileDialogPresenter dialogs;
    platform::RecordingMessagePresenter boxes;
    SoundRecorder sounds;
    bool frozenClock = false;
    std::int64_t now = 0;
};

TEST_F(ConversionCommandsTest, CancellingEitherDialogConvertsNothingAndSaysNothing) {
    // No answer has been queued, and the recording dialog takes that as a cancel.
    CONVERTTOCSV(context());
    CONVERTFROMCSV(context());
    ASSERT_EQ(dialogs.requests().size(), 2u);
    EXPECT_EQ(dialogs.requests()[0].title, QString("Select File to Convert to .CSV"));
    EXPECT_EQ(dialogs.requests()[0].filterList, QString("Shelvarium|*.SHV|ALL|*.*"));
    EXPECT_EQ(dialogs.requests()[0].mode, platform::FileDialogRequest::Mode::Open);
    EXPECT_EQ(dialogs.requests()[1].title, QString("Select File to Convert from .CSV."));
    EXPECT_EQ(dialogs.requests()[1].filterList, QString("Comma-Delimited|*.CSV|ALL|*.*"));
    EXPECT_EQ(dialogs.requests()[1].mode, platform::FileDialogRequest::Mode::Open);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(sounds.exclamations, 0);
    // Neither command may leave a file behind, not even an empty or temporary one.
    EXPECT_TRUE(QDir(work_.path()).isEmpty());
}

TEST_F(ConversionCommandsTest, ExportThenImportFromTheMenuGivesBackTheSameRecords) {
    const std::vector<BookRecord> books = exchange::test::sampleBooks();
    exchange::test::writeCatalogue(storage::os::realFileSystem(), inWork("Home.shv"), books);
    // The window holds the catalogue open while it is exported.
    catalogue::OpenCatalogue shown(session.files());
    shown.setFileName(inWork("Home.shv"));
    ASSERT_TRUE(shown.OPENREELVARIUM().loaded());
    openCatalogue = inWork("Home.shv");
    // The comparison is with the file as it stands after the load, not with sampleBooks(), so
    // records purged by the load are not expected in the export.
    const std::vector<BookRecord> stored = records(inWork("Home.shv")); // purged by the load

    dialogs.answer(QString::fromStdString(inWork("Home.shv")));
    CONVERTTOCSV(context());
    EXPECT_EQ(boxes.count(), 0u);
    const auto lines = exchange::test::csvLines(readText(inWork("Home.CSV")).toStdString());
    // The header record is exported as a line like the others, so lines and records agree in
    // number.
    EXPECT_EQ(lines.size(), stored.size());
    // One exclamation per record while the progress window is up.
    EXPECT_EQ(sounds.exclamations, static_cast<int>(stored.size()));
    ASSERT_FALSE(sounds.windowsUp.empty());
    EXPECT_EQ(sounds.windowsUp.front(), QString("Converting File"));

    // The next dialog starts at the file picked last.
    dialogs.answer(QString::fromStdString(inWork("Home.CSV")));
    // The answer queued above is the second one; the start path checked next comes from the first
    // pick, which was for the export.
    CONVERTFROMCSV(context());
    EXPECT_EQ(dialogs.requests().back().startPath, QString::fromStdString(inWork("Home.shv")));
    EXPECT_EQ(boxes.count(), 0u) << "an export's first line is a header record: nothing to ask";
    // The import makes Home.SHV, which a case-sensitive file system keeps apart from the open
    // Home.shv.
    const std::vector<BookRecord> back = records(inWork("Home.SHV"));
    ASSERT_EQ(back.size(), stored.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        // Index 0, the header record, is compared as well, so it too must survive the way out and
        // back.
        EXPECT_TRUE(sameBytes(back[i], stored[i])) << "record " << i;
    }
    // The open catalogue is as it was.
    EXPECT_TRUE(shown.isOpen());
    EXPECT_EQ(records(inWork("Home.shv")).size(), stored.size());
}

TEST_F(ConversionCommandsTest, BeepsComeNoFasterThanTheSoundCanBeHeard) {
    exchange::test::writeCatalogue(storage::os::realFileSystem(), inWork("Home.shv"),
                                   exchange::test::sampleBooks());
    frozenClock = true; // every record within the same instant
    dialogs.answer(QString::fromStdString(inWork("Home.shv")));
    CONVERTTOCSV(context());
    // The first record sounds; for the rest no time has passed since the last beep, so they stay
    // silent. With the running clock of the test before, every record is heard.
    EXPECT_EQ(sounds.exclamations, 1);
    // Only the sounds are thinned out, not the records. Nothing has loaded the catalogue here, so
    // no purge has taken place and the count is that of sampleBooks() itself.
    EXPECT_EQ(exchange::test::csvLines(readText(inWork("Home.CSV")).toStdString()).size(),
              exchange::test::sampleBooks().size());
}

TEST_F(ConversionCommandsTest, AnImportWhoseFirstLineHoldsATitleAsksBeforeItStarts) {
    const QByteArray text = "Dune,,0.00\r\nEmma,,0.00\r\nWalden,,0.00\r\n";
    struct Case {
        int answer;
        std::vector<std::string> listed; // nothing made: empty and no file
        bool made;
    };
    // Yes keeps the first line as a book, giving three; No drops it as column names, giving two;
    // Cancel stops before a catalogue is made.
    const Case cases[] = {
        {platform::ButtonYes, {"Dune", "Emma", "Walden"}, true},
        {platform::ButtonNo, {"Emma", "Walden"}, true},
        {platform::ButtonCancel, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The file of the case before is removed, so its existence afterwards says something about
        // this case alone.
        QFile::remove(QString::fromStdString(inWork("list.SHV")));
        writeText(inWork("list.csv"), text);
        boxes.clear();
        boxes.answer(c.answer);
        dialogs.answer(QString::fromStdString(inWork("list.csv")));
        CONVERTFROMCSV(context());
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().caption, QString("Convert From .CSV (comma-delimited) File"));
        EXPECT_TRUE(boxes.last().text.startsWith(
            "The first line of \"list.csv\" holds the title \"Dune\"."))
            << boxes.last().text.toStdString();
        EXPECT_EQ(boxes.last().buttons,
                  platform::ButtonYes | platform::ButtonNo | platform::ButtonCancel);
        EXPECT_EQ(QFile::exists(QString::fromStdString(inWork("list.SHV"))), c.made);
        if (c.made) {
            EXPECT_EQ(listed(inWork("list.SHV")), c.listed);
        }
    }
    // Kept as a book: the catalogue's header record is one of its own, made for it.
    boxes.answer(platform::ButtonYes);
    dialogs.answer(QString::fromStdString(inWork("list.csv")));
    CONVERTFROMCSV(context());
    const std::vector<BookRecord> made = records(inWork("list.SHV"));
    // Three lines kept as books and one header made for them give four records.
    ASSERT_EQ(made.size(), 4u);
    EXPECT_TRUE(made[0].TITLE.isBlank());
    // The new header gets a creation date although no line of the text supplies one.
    EXPECT_NE(made[0].CREATEDDATE(), 0);
    EXPECT_EQ(made[1].TITLE.text(), "Dune");
}

TEST_F(ConversionCommandsTest, AFailureShowsTheErrorBoxAndTheOpenCatalogueIsNeverReplaced) {
    // A catalogue that is not there.
    dialogs.answer(QString::fromStdString(inWork("Gone.shv")));
    CONVERTTOCSV(context());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, QString("Error: File Not Found"));
    EXPECT_EQ(boxes.last().caption, QString());
    EXPECT_EQ(boxes.last().icon, platform::MessageIcon::None);
    EXPECT_EQ(boxes.last().buttons, platform::ButtonOk);
    // The failure comes before any record is converted, so nothing has sounded.
    EXPECT_EQ(sounds.exclamations, 0);

    // Importing Home.csv would make Home.SHV anew while the window shows it.
    const std::vector<BookRecord> books = {exchange::test::headerRecord(),
                                           exchange::test::book("Emma", "Austen", 0, 1)};
    exchange::test::writeCatalogue(storage::os::realFileSystem(), inWork("Home.SHV"), books);
    // The first line has a blank title and so passes for a header. No question is asked, and the
    // one box counted below must be the refusal.
    writeText(inWork("Home.csv"), ",,0.00\r\nDune,,0.00\r\n");
    openCatalogue = inWork("Home.SHV");
    boxes.clear();
    dialogs.answer(QString::fromStdString(inWork("Home.csv")));
    CONVERTFROMCSV(context());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().text.contains("the catalogue open in this window"));
    const std::vector<BookRecord> kept = records(inWork("Home.SHV"));
    // The header and Emma are still there. Had the import gone through, Dune would stand in Emma's
    // place.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].TITLE.text(), "Emma");
}

// What the window tests see of the import's progress window while the conversion runs: a
// timer that fires whenever the event loop is served.
class ImportWatch {
public:
    // The window is the owner under which the progress window is looked for. An interval of 0 lets
    // the timer fire whenever events are processed. The lambda holds this, but its connection ends
    // with timer_, a member, so it cannot outlive the watch.
    explicit ImportWatch(QWidget& window) : window_(window) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { served(); });
        timer_.start(0);
    }
    ~ImportWatch() { timer_.stop(); }

    // Called each time the timer fires while the progress window is up; may act on it.
    std::function<void(ProgressWindow&)> act;
    int shotsWhileBuilding = 0;
    std::vector<int> sharesWhileBuilding;

private:
    void served() {
        // Looked up anew at each shot, because the progress window exists only during a conversion
        // and a kept pointer would dangle after it.
        ProgressWindow* progress = window_.findChild<ProgressWindow*>();
        if (progress == nullptr || !progress->isVisible()) {
            return;
        }
        // The stage is told by the label's text. Once a cancel changes that text, further shots
        // are no longer counted as building.
        if (progress->findChild<QLabel*>("?CONVERTING")->text() == ProgressWindow::kBuildingText) {
            ++shotsWhileBuilding;
            sharesWhileBuilding.push_back(progress->shownShare());
        }
        if (act) {
            act(*progress);
        }
    }

    QWidget& window_;
    QTimer timer_;
};

// A spreadsheet's text of `books` books after a line of column names.
QByteArray spreadsheetText(int books) {
    QByteArray text = "\"Title\",\"Bought\",\"Price\"\r\n";
    for (int n = 1; n <= books; ++n) {
        // Book 7 falls on Shelf 2 and Author 7, book 12 on Shelf 2 and Author 1. With 5 shelves
        // and 11 authors in turn, 300 books give many equal values for the keys to hold.
        text += "\"Book " + QByteArray::number(n) + "\",\"\",2.00,\"\",\"\",\"Shelf " +
                QByteArray::number(n % 5) + "\",\"Author " + QByteArray::number(n % 11) + "\"\r\n";
    }
    return text;
}

TEST_F(ConversionCommandsTest, TheWindowIsServedAndShowsProgressWhileTheKeysAreBuilt) {
    writeText(inWork("list.csv"), spreadsheetText(300));
    boxes.answer(platform::ButtonNo); // the first line names the columns
    dialogs.answer(QString::fromStdString(inWork("list.csv")));
    ImportWatch watch(window);
    ConversionContext c = context();
    c.sliceMilliseconds = 0; // serve the events at every step, so the test does not hang on time
    // The whole import runs inside this call, and the watch gets its shots from the events served
    // within it.
    CONVERTFROMCSV(c);
    EXPECT_EQ(boxes.count(), 1u) << "only the question about the first line";

    // Events were served during the last step, and its bar moved on up to the end.
    EXPECT_GT(watch.shotsWhileBuilding, 10);
    ASSERT_FALSE(watch.sharesWhileBuilding.empty());
    // Equal neighbours pass, so the bar may stand still between two shots but must not move back.
    EXPECT_TRUE(std::is_sorted(watch.sharesWhileBuilding.begin(), watch.sharesWhileBuilding.end()));
    // A low first share and a high last one show that the bar covers this step from start to end,
    // and does not carry on from the copying step or jump to the end.
    EXPECT_LT(watch.sharesWhileBuilding.front(), 10);
    EXPECT_GT(watch.sharesWhileBuilding.back(), 90);
    // The catalogue is whole: every book listed, every key built.
    EXPECT_EQ(listed(inWork("list.SHV")).size(), 300u);
    // A session of its own asks the keys directly, since the list shown by listed() would not
    // reveal a gap in the others.
    storage::StorageSession other(storage::os::realFileSystem());
    BookRecord MOV;
    storage::DeclaredFile table;
    catalogue::declareReelvarium(table, MOV, inWork("list.SHV"));
    const auto readOnly = storage::os::OpenMode::of(storage::os::OpenMode::kReadOnly,
                                                    storage::os::OpenMode::kDenyNone);
    ASSERT_EQ(other.files().open(table, readOnly).error, 0);
    for (int key : {0, 8, 9, 13, 23}) {
        std::uint32_t count = 0;
        EXPECT_EQ(other.files().records(table, key, count).error, 0);
        // Each key tested must count 300 books and the header record, 301 in all, so a key built
        // only in part fails.
        EXPECT_EQ(count, 301u) << "key " << key;
    }
    (void)other.files().close(table);
}

TEST_F(ConversionCommandsTest, CancelEndsTheImportAtAnyStepAndLeavesNoCatalogue) {
    struct Case {
        const char* when;
        bool whileBuilding; // else while the lines are copied
        bool byEscape;      // else by the Cancel button
    };
    const Case cases[] = {
        {"Cancel while copying", false, false},
        {"Cancel while building the keys", true, false},
        {"Escape while building the keys", true, true},
    };
    // The catalogue the window shows stays as it is.
    exchange::test::writeCatalogue(storage::os::realFileSystem(), inWork("Home.shv"),
                                   exchange::test::sampleBooks());
    catalogue::OpenCatalogue shown(session.files());
    shown.setFileName(inWork("Home.shv"));
    ASSERT_TRUE(shown.OPENREELVARIUM().loaded());
    openCatalogue = inWork("Home.shv");
    // Read after the load, which may have purged records, so that any later difference comes from
    // the cancelled imports.
    const std::vector<BookRecord> before = records(inWork("Home.shv"));
    writeText(inWork("list.csv"), spreadsheetText(300));
    const QByteArray source = readText(inWork("list.csv"));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.when);
        boxes.clear();
        boxes.answer(platform::ButtonNo);
        dialogs.answer(QString::fromStdString(inWork("list.csv")));
        ImportWatch watch(window);
        // Set by the first shot that acts. The timer goes on firing while the import winds down,
        // and this keeps Cancel from being pressed twice.
        bool cancelled = false;
        // Starts as true, so a run in which no shot ever pressed Cancel fails the check after the
        // import as well.
        bool buttonStillEnabled = true;
        watch.act = [&](ProgressWindow& progress) {
            const bool building =
                progress.findChild<QLabel*>("?CONVERTING")->text() == ProgressWindow::kBuildingText;
            // Waits for the stage the case asks for. While copying it also waits for a shown count
            // of 50, so that the cancel meets an import with records already converted.
            if (cancelled || building != test.whileBuilding ||
                (!building && progress.shownCount() < 50)) {
                return;
            }
            cancelled = true;
            auto* cancel = progress.findChild<QPushButton*>("?CANCEL");
            // Inside this lambda ASSERT ends only the shot. cancelled is already set by then, so
            // later shots do not repeat the failure.
            ASSERT_NE(cancel, nullptr);
            ASSERT_TRUE(cancel->isEnabled()) << "a cancel is honoured in every step";
            if (test.byEscape) {
                // The key goes to the window and not to the button, which tests the dialog's own
                // way of handling Escape.
                QTest::keyClick(&progress, Qt::Key_Escape);
            } else {
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
            // Read at once, because the progress window and its button no longer exist when
            // CONVERTFROMCSV() returns.
            buttonStillEnabled = cancel->isEnabled();
            EXPECT_EQ(progress.findChild<QLabel*>("?CONVERTING")->text(),
                      ProgressWindow::kCancellingText);
        };
        ConversionContext c = context();
        c.sliceMilliseconds = 0;
        CONVERTFROMCSV(c);
        EXPECT_TRUE(cancelled);
        EXPECT_FALSE(buttonStillEnabled) << "pressed once, Cancel is done";
        // The one box is the question about the first line, answered with No before the import
        // began.
        EXPECT_EQ(boxes.count(), 1u) << "nothing to say after a cancel";
        EXPECT_FALSE(QFile::exists(QString::fromStdString(inWork("list.SHV"))));
        EXPECT_EQ(readText(inWork("list.csv")), source);
        // The window must be deleted and not just hidden: findChild() would still find a hidden
        // child.
        EXPECT_EQ(window.findChild<ProgressWindow*>(), nullptr) << "the window is gone";
    }
    EXPECT_TRUE(shown.isOpen());
    const std::vector<BookRecord> after = records(inWork("Home.shv"));
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_TRUE(sameBytes(after[i], before[i])) << "record " << i;
    }
}

TEST_F(ConversionCommandsTest, CancelWhileTheKeysAreBuiltKeepsAnExistingCatalogueByteForByte) {
    // list.SHV, made from the text before, is not the catalogue the window shows.
    exchange::test::writeCatalogue(storage::os::realFileSystem(), inWork("list.SHV"),
                                   exchange::test::sampleBooks());
    // Raw bytes are kept here, not records, so a change to the keys or to the file's own header
    // would show too.
    const QByteArray old = readText(inWork("list.SHV"));
    writeText(inWork("list.csv"), spreadsheetText(300));
    boxes.answer(platform::ButtonNo);
    dialogs.answer(QString::fromStdString(inWork("list.csv")));
    ImportWatch watch(window);
    bool cancelled = false;
    watch.act = [&](ProgressWindow& progress) {
        // Any shot before the building step is let pass, so the cancel comes after the lines have
        // been copied.
        if (cancelled ||
            progress.findChild<QLabel*>("?CONVERTING")->text() != ProgressWindow::kBuildingText) {
            return;
        }
        cancelled = true;
        QTest::mouseClick(progress.findChild<QPushButton*>("?CANCEL"), Qt::LeftButton);
    };
    ConversionContext c = context();
    c.sliceMilliseconds = 0;
    CONVERTFROMCSV(c);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(boxes.count(), 1u) << "nothing to say after a cancel";
    // The old catalogue must stay untouched until the import is complete, even through its last
    // step.
    EXPECT_EQ(readText(inWork("list.SHV")), old);
    const auto filesInWork = [this] {
        QStringList names = QDir(work_.path()).entryList(QDir::Files);
        // Sorted by character code, 'S' (83) comes before 'c' (99), so list.SHV stands before
        // list.csv whatever order the directory gives.
        names.sort(Qt::CaseSensitive);
        return names;
    };
    EXPECT_EQ(filesInWork(), QStringList({"list.SHV", "list.csv"}))
        << "nothing of the import is left";
    // Without a cancel the same import replaces it.
    boxes.answer(platform::ButtonNo);
    dialogs.answer(QString::fromStdString(inWork("list.csv")));
    // The watch is still running, but cancelled stays true from the first import, so it does not
    // press Cancel again.
    CONVERTFROMCSV(context());
    EXPECT_EQ(listed(inWork("list.SHV")).size(), 300u);
    EXPECT_EQ(filesInWork(), QStringList({"list.SHV", "list.csv"}));
}

TEST_F(ConversionCommandsTest, ImportedBooksCarryTheStampsOfASaveFromTheWindow) {
    writeText(inWork("list.csv"), "\"Dune\",\"\",0.00\r\n\"Emma\",\"\",0.00\r\n");
    boxes.answer(platform::ButtonYes); // keep the first line as a book
    dialogs.answer(QString::fromStdString(inWork("list.csv")));
    // The clock is read just before and just after the import, and each book's stamp must lie
    // between the two readings.
    const catalogue::LocalStamp earliest = catalogue::localNow();
    CONVERTFROMCSV(context());
    const catalogue::LocalStamp latest = catalogue::localNow();
    const std::vector<BookRecord> made = records(inWork("list.SHV"));
    // Two lines kept as books, plus the header made for them.
    ASSERT_EQ(made.size(), 3u);
    // Pairs compare the date first and the time second, so the bounds hold even when the import
    // runs past midnight and the time of day starts again.
    const auto stampOf = [](std::int32_t date, std::int32_t time) { return std::pair{date, time}; };
    // Starts at 1, since index 0 is the header and not an imported book.
    for (std::size_t i = 1; i < made.size(); ++i) {
        SCOPED_TRACE(made[i].TITLE.text());
        const auto created = stampOf(made[i].CREATEDDATE(), made[i].CREATEDTIME());
        EXPECT_GE(created, stampOf(earliest.date, earliest.time));
        EXPECT_LE(created, stampOf(latest.date, latest.time));
        // A new book counts as changed at the moment it was created, so both stamps must be the
        // same and not merely close.
        EXPECT_EQ(made[i].CHANGEDDATE(), made[i].CREATEDDATE());
        EXPECT_EQ(made[i].CHANGEDTIME(), made[i].CREATEDTIME());
    }
}

TEST(ProgressWindow, ShowsTheCountAndServesEventsWhileItRuns) {
    struct Case {
        ProgressWindow::Kind kind;
        const char* title;
        QSize size;
    };
    // The import's window is the taller one, 60 units against 33; the tests below find a bar and a
    // Cancel button in it.
    const Case cases[] = {
        {ProgressWindow::Kind::Export, "Converting File", QSize(107, 33)},
        {ProgressWindow::Kind::Import, "Converting File from .CSV", QSize(107, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QWidget owner;
        ProgressWindow progress(&owner, c.kind);
        EXPECT_EQ(progress.windowTitle(), QString(c.title));
        EXPECT_EQ(progress.sizeInUnits(), c.size);
        EXPECT_EQ(progress.findChild<QLabel*>("?CONVERTING")->text(),
                  QString("Converting Record #:"));
        EXPECT_EQ(progress.windowModality(), Qt::ApplicationModal);
        progress.start();
        EXPECT_TRUE(progress.isVisible());
        // A slice of work later, the events waiting are served and the count shown.
        bool served = false;
        // A queued call runs only when events are processed, so served turns true only if
        // showCount() lets the event loop have its turn.
        QMetaObject::invokeMethod(
            &owner, [&served] { served = true; }, Qt::QueuedConnection);
        std::uint32_t count = 0;
        QElapsedTimer waited;
        waited.start();
        // How many calls fill a slice depends on the machine, so the loop goes by the result, and
        // the 5 seconds keep it from hanging if no event is ever served.
        while (!served && waited.elapsed() < 5000) {
            progress.showCount(++count);
        }
        EXPECT_TRUE(served);
        // This count may fall within a slice and not be shown at once; finish() has to bring it to
        // the label before the window closes.
        progress.showCount(123456);
        progress.finish();
        EXPECT_EQ(progress.findChild<QLabel*>("?COUNT")->text(), QString("123456"));
        EXPECT_FALSE(progress.isVisible());
    }
}

TEST(ProgressWindow, TheExportHasNoWayOutAndTheImportCancelsOnce) {
    QWidget owner;
    ProgressWindow exporting(&owner, ProgressWindow::Kind::Export);
    EXPECT_EQ(exporting.findChild<QPushButton*>(), nullptr) << "no buttons";
    EXPECT_EQ(exporting.findChild<QProgressBar*>(), nullptr);
    exporting.start();
    // Neither Escape nor the close box ends it.
    exporting.reject();
    exporting.close();
    EXPECT_TRUE(exporting.isVisible());
    EXPECT_FALSE(exporting.cancelRequested());
    // The program's own finish() does close the window, although the user's ways out do not.
    exporting.finish();

    ProgressWindow importing(&owner, ProgressWindow::Kind::Import);
    auto* cancel = importing.findChild<QPushButton*>("?CANCEL");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QString("&Cancel"));
    importing.start();
    EXPECT_FALSE(importing.cancelRequested());
    // The close box asks for the cancel; the window stays until the import has ended.
    importing.close();
    EXPECT_TRUE(importing.isVisible());
    EXPECT_TRUE(importing.cancelRequested());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(importing.findChild<QLabel*>("?CONVERTING")->text(), QString("Cancelling..."));
    // The last step does not take the cancel back.
    importing.showBuilding();
    EXPECT_EQ(importing.findChild<QLabel*>("?CONVERTING")->text(), QString("Cancelling..."));
    importing.finish();
    EXPECT_FALSE(importing.isVisible());
}

TEST(ProgressWindow, TheImportsBarShowsTheShareOfEachStage) {
    QWidget owner;
    // The checks below read the label and the bar directly after each call, without a finish() to
    // bring them up to date.
    ProgressWindow progress(&owner, ProgressWindow::Kind::Import, 0);
    progress.start();
    auto* bar = progress.findChild<QProgressBar*>("?PROGRESS");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->accessibleName(), QString("Share done"));
    EXPECT_EQ(bar->minimum(), 0);
    // With a range of 0 to 100, the share shown is a percentage.
    EXPECT_EQ(bar->maximum(), 100);
    progress.showCount(10);
    progress.showShare(40);
    EXPECT_EQ(progress.shownShare(), 40);
    EXPECT_EQ(progress.findChild<QLabel*>("?COUNT")->text(), QString("10"));
    // The last step says so and its bar starts again.
    progress.showBuilding();
    EXPECT_EQ(progress.findChild<QLabel*>("?CONVERTING")->text(), QString("Building the keys..."));
    // Each stage has a bar of its own, so it falls from 40 back to 0, while the count of 10 stays
    // as it was.
    EXPECT_EQ(progress.shownShare(), 0);
    EXPECT_EQ(progress.findChild<QLabel*>("?COUNT")->text(), QString("10"));
    // A share above the range is cut to its upper end: 250 is shown as 100.
    progress.showShare(250);
    EXPECT_EQ(progress.shownShare(), 100) << "never beyond the whole";
    progress.finish();
}

} // namespace
} // namespace shv::mainwindow::conversions::test
