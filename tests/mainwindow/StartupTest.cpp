// The program's start: which catalogue it opens, what the load step leaves in the window and
// in the file, and the window title.
#include "tests/mainwindow/StartupFixture.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace shv::mainwindow::test {
namespace {

// The captions come in tab order, so a comparison with the result checks the order of the tabs as
// well as their names.
QStringList tabCaptions(MainWindow& window) {
    QStringList captions;
    for (int i = 0; i < window.sheet()->count(); ++i) {
        captions << window.sheet()->tabText(i);
    }
    return captions;
}

// Reads column 0 in its display role, the default of data(), so the result is the text the user
// sees, from the top row down.
QStringList listRows(MainWindow& window) {
    QStringList rows;
    QAbstractItemModel* model = window.list()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        rows << model->index(row, 0).data().toString();
    }
    return rows;
}

// Reads a combo box by its current text and other controls through their "text" property, which
// serves labels and line edits alike without a cast for each. A label that names no control gives
// an empty string, so a comparison with a real text fails instead of crashing.
QString entryText(MainWindow& window, const char* label) {
    QWidget* control = window.control(QString::fromLatin1(label));
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        return combo->currentText();
    }
    return control == nullptr ? QString() : control->property("text").toString();
}

using Startup = StartupFixture;

TEST_F(Startup, FirstStartWithoutExampleCreatesNewfileHoldingOnlyTheHeader) {
    Cinevarium& procedure = start();
    MainWindow& window = procedure.window();

    // The name is relative, so this looks in the current directory; the check after finish()
    // reaches the same file through inWork().
    EXPECT_TRUE(QFileInfo::exists("Newfile.shv"));
    EXPECT_EQ(window.list()->model()->rowCount(), 0);
    EXPECT_EQ(window.controls().get<QLabel>(u"?TOTALENTRIES")->text(), QString("0"));
    EXPECT_EQ(tabCaptions(window), QStringList{"ALL"});
    EXPECT_EQ(splashes, 1);
    EXPECT_FALSE(windowShownAtSplash);
    // One notice belongs to a catalogue newly made. The next two tests, where Newfile.shv is not
    // created, expect none.
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(windowShownAtNotice) << "the notice comes after the main window";
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(rememberedCatalogue(), "Newfile.shv");
    finish();

    const auto records = storedRecords(inWork("Newfile.shv"));
    // An ASSERT, because records[0] below must not be read from an empty vector.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].TITLE.isBlank());
    // The header is stamped when the file is made: its creation date is set, and its change stamp
    // equals its creation stamp.
    EXPECT_NE(records[0].CREATEDDATE().get(), 0);
    EXPECT_TRUE(records[0].CHANGED == records[0].CREATED);
}

TEST_F(Startup, FirstStartWithExampleOpensAndRemembersItWithoutNotice) {
    // Written with Persuasion first, so the list can show Emma at the top only by sorting and not
    // by keeping the order of the file.
    writeCatalogue(inWork("Example.shv"), {book("Persuasion", "Jane Austen", "Fiction"),
                                           book("Emma", "Jane Austen", "Fiction")});
    Cinevarium& procedure = start();
    MainWindow& window = procedure.window();

    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(QFileInfo::exists("Newfile.shv"));
    EXPECT_EQ(rememberedCatalogue(), "Example.shv");
    EXPECT_EQ(listRows(window), (QStringList{"Emma (Jane Austen)", "Persuasion (Jane Austen)"}));
    EXPECT_EQ(window.controls().get<QLabel>(u"?TOTALENTRIES")->text(), QString("2"));
    // The first book in title order is displayed.
    EXPECT_EQ(window.selectedRow(), 1);
    EXPECT_EQ(entryText(window, "?MOV:TITLE"), QString("Emma"));
    EXPECT_EQ(procedure.catalogue().CURRENTSORTKEY().text(), "Emma (Jane Austen)");
    // Letters count from 1 for A: 'E' is 69 in ASCII, and 69 - 64 = 5.
    EXPECT_EQ(procedure.catalogue().LETTER(), 'E' - 64);
}

// A remembered name wins even when its file is gone: the program neither falls back to a new
// Newfile.shv nor forgets the name, so the catalogue can be found again at the next start if the
// file returns.
TEST_F(Startup, RememberedCatalogueThatIsGoneLeavesAnEmptyWindowAndKeepsTheName) {
    const std::string gone = inWork("Moved away.shv");
    rememberCatalogue(gone);
    Cinevarium& procedure = start();
    MainWindow& window = procedure.window();

    EXPECT_EQ(window.list()->model()->rowCount(), 0);
    EXPECT_EQ(tabCaptions(window), QStringList{"ALL"});
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(boxes.count(), 0u) << "a catalogue that cannot be opened is not reported";
    EXPECT_TRUE(window.windowTitle().endsWith(QString::fromStdString(" (" + gone + ")")));
    EXPECT_EQ(rememberedCatalogue(), gone);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(gone)));
    EXPECT_FALSE(QFileInfo::exists("Newfile.shv"));
}

TEST_F(Startup, LoadPurgesSupersededDeletedAndUntitledRecords) {
    // The fourth argument of book() marks a record as deleted. Of these five books, two must
    // survive: the second Middlemarch and Silas Marner.
    writeCatalogue(inWork("Home.shv"), {
                                           book("Middlemarch", "George Eliot", "Fiction", 1),
                                           book("Middlemarch", "George Eliot", "Fiction"),
                                           book("", "Nobody", "Poetry"),
                                           book("Walden", "Henry Thoreau", "Essays", 1),
                                           book("Silas Marner", "George Eliot"),
                                       });
    rememberCatalogue(inWork("Home.shv"));
    Cinevarium& procedure = start();
    EXPECT_EQ(listRows(procedure.window()),
              (QStringList{"Middlemarch (George Eliot)", "Silas Marner (George Eliot)"}));
    // Only categories of live books get tabs: the untitled book's Poetry and the deleted
    // Walden's Essays are gone.
    EXPECT_EQ(tabCaptions(procedure.window()), (QStringList{"ALL", "Fiction"}));
    finish();

    const auto records = storedRecords(inWork("Home.shv"));
    // Two live books and the header make three. The file is checked besides the list because the
    // purge must reach the disk, not just hide rows.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].TITLE.isBlank()) << "the header record stays first";
    EXPECT_EQ(records[1].TITLE.text(), "Middlemarch");
    // Both Middlemarch records carry the same title, so this flag is what shows that the live one
    // was kept.
    EXPECT_EQ(records[1].DELETED, 0);
    EXPECT_EQ(records[2].TITLE.text(), "Silas Marner");
}

TEST_F(Startup, CategoriesDifferingOnlyInCaseGetTwoTabsInAscendingOrder) {
    writeCatalogue(inWork("Home.shv"),
                   {book("Odes", "Keats", "poetry"), book("Ariel", "Sylvia Plath", "Poetry"),
                    book("Dracula", "Bram Stoker", "Horror")});
    rememberCatalogue(inWork("Home.shv"));
    Cinevarium& procedure = start();
    MainWindow& window = procedure.window();
    // Upper case sorts before lower case ('P' is 80, 'p' is 112), so Poetry comes before poetry,
    // and the two are not merged.
    EXPECT_EQ(tabCaptions(window), (QStringList{"ALL", "Horror", "Poetry", "poetry"}));
    for (int i = 1; i < window.sheet()->count(); ++i) {
        // Category tabs are numbered from 48 on: Horror at index 1 has 48, Poetry 49 and poetry
        // 50. The loop skips index 0, the ALL tab.
        EXPECT_EQ(window.sheet()->widget(i)->property("fieldNumber").toInt(), 47 + i);
    }
    EXPECT_EQ(window.sheet()->currentIndex(), 0) << "the ALL tab is selected";
}

TEST_F(Startup, WindowTitleKeepsTheBlanksOfTheProductTitle) {
    writeCatalogue(inWork("Home.shv"), {book("Emma")});
    rememberCatalogue(inWork("Home.shv"));
    Cinevarium& procedure = start();
    // Nine blanks pad the title, and the suffix brings one more of its own, so ten stand before
    // the bracket. Trimming or collapsing blanks would fail here.
    const QString expected = QString("'Shelvarium - Vellox's Edition'") + QString(9, ' ') +
                             QString::fromStdString(" (" + inWork("Home.shv") + ")");
    EXPECT_EQ(procedure.window().windowTitle(), expected);
    const QString shortest = Cinevarium::windowTitleFor("P");
    // The fixed part is 31 characters with its quotes plus 9 blanks, which makes 40; " (P)" adds
    // 4, so the whole is 44.
    EXPECT_EQ(shortest.size(), 40 + 4);
    EXPECT_TRUE(shortest.endsWith("Edition'          (P)")) << shortest.toStdString();
}

// Three catalogues compete here in effect: the example, the remembered one (the same file) and the
// one named on the command line. The last wins and replaces the remembered name.
TEST_F(Startup, CatalogueNamedOnTheCommandLineIsOpenedAndRemembered) {
    writeCatalogue(inWork("Example.shv"), {book("Emma")});
    writeCatalogue(inWork("Other.shv"), {book("Ulysses", "James Joyce")});
    rememberCatalogue("Example.shv");
    Cinevarium& procedure = start(500, QString::fromStdString(inWork("Other.shv")));
    EXPECT_EQ(listRows(procedure.window()), QStringList{"Ulysses (James Joyce)"});
    EXPECT_EQ(rememberedCatalogue(), inWork("Other.shv"));
}

TEST_F(Startup, CommandLineProblemIsToldAndTheUsualChoiceFollows) {
    writeCatalogue(inWork("Example.shv"), {book("Emma")});
    // Built by hand and not through the fixture's start(), because the test sets argumentProblem
    // in the options itself.
    auto procedure = std::make_unique<Cinevarium>(countingHooks());
    StartOptions options;
    options.windowWidthUnits = 500;
    options.argumentProblem = "Shelvarium cannot find the catalogue \"/nowhere.shv\".";
    procedure->start(options);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, options.argumentProblem);
    // The problem does not stop the start: with nothing remembered, Example.shv is opened with its
    // single book, as on a first start.
    EXPECT_EQ(procedure->window().list()->model()->rowCount(), 1);
    EXPECT_EQ(rememberedCatalogue(), "Example.shv");
}

TEST_F(Startup, ExitClosesTheWindowAndTheCatalogue) {
    writeCatalogue(inWork("Example.shv"), {book("Emma")});
    Cinevarium& procedure = start();
    // The window must have been on the screen first, or the isVisible() check at the end would
    // also pass for a window that was never shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&procedure.window()));
    QAction* exit = procedure.window().action(u"?FILEEXIT");
    ASSERT_NE(exit, nullptr);
    // Triggering a disabled action may do nothing, so this separates a disabled command from one
    // that fails to close the window.
    ASSERT_TRUE(exit->isEnabled());
    exit->trigger();
    EXPECT_FALSE(procedure.window().isVisible());
    EXPECT_FALSE(procedure.catalogue().isOpen());
}

TEST_F(Startup, UndoAndSaveStartDisabled) {
    writeCatalogue(inWork("Example.shv"), {book("Emma")});
    Cinevarium& procedure = start();
    // The label is streamed into each check, as the loop would otherwise not tell which command
    // failed.
    for (const char* label : {"?UNDO", "?REELUNDO", "?SAVE", "?REELSAVE"}) {
        EXPECT_FALSE(procedure.window().commandEnabled(QString::fromLatin1(label))) << label;
    }
    for (const char* label : {"?NEW", "?DUPLICATE", "?REELNEW", "?REELDUPLICATE"}) {
        EXPECT_TRUE(procedure.window().commandEnabled(QString::fromLatin1(label))) << label;
    }
}

} // namespace
} // namespace shv::mainwindow::test

namespace shv::mainwindow::test {
namespace {

// The titles sort as Aeneid, Beowulf, Cantos, so rows 1, 2 and 3 are the good picture, the damaged
// one and the book without any.
TEST_F(Startup, PictureBoxShowsTheBooksPictureOrTheStockOneAndNothingForABadFile) {
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(inWork("cover.png"))));
    catalogue::BookRecord pictured = book("Aeneid", "Virgil");
    pictured.GRAPHICFILE = inWork("cover.png");
    catalogue::BookRecord damaged = book("Beowulf");
    damaged.GRAPHICFILE = inWork("damaged.png");
    {
        // The file begins as a PNG does and then breaks off into text, so it exists and can be
        // opened but not decoded. The inner block closes it, and so flushes it, before the program
        // reads it.
        QFile bad(QString::fromStdString(inWork("damaged.png")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("\x89PNG\r\n\x1a\n not really");
    }
    writeCatalogue(inWork("Example.shv"), {pictured, damaged, book("Cantos")});
    Cinevarium& procedure = start();
    MainWindow& window = procedure.window();
    auto* box = window.controls().get<QLabel>(u"?IMAGE");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->pixmap().size(), QSize(30, 20));
    // The box keeps its size in window units whatever the picture measures; the pixmap above keeps
    // its own 30 by 20.
    EXPECT_EQ(box->size(), window.units().size(QSize(60, 80)));

    window.selectRow(2);
    // The test calls the display step itself after selectRow(); the mouse click in the next test
    // goes through the window's own handling.
    procedure.DISPLAYSELECTION();
    EXPECT_EQ(entryText(window, "?MOV:TITLE"), QString("Beowulf"));
    // The picture of the row shown before must not stay behind, and the stock picture does not
    // stand in for a file that fails to load.
    EXPECT_TRUE(box->pixmap().isNull());
    EXPECT_EQ(boxes.count(), 0u);

    window.selectRow(3);
    procedure.DISPLAYSELECTION();
    EXPECT_FALSE(box->pixmap().isNull()) << "a book without a picture shows the stock one";
}

TEST_F(Startup, ChoosingAnotherRowDisplaysThatBook) {
    writeCatalogue(inWork("Example.shv"),
                   {book("Persuasion", "Jane Austen", "Fiction"), book("Emma", "Jane Austen")});
    Cinevarium& procedure = start();
    MainWindow& window = procedure.window();
    // The list needs its layout before visualRect() can give a usable place to click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QListView* list = window.list();
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // The click goes to the viewport, since visualRect() is in viewport coordinates and item views
    // take their mouse events there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(entryText(window, "?MOV:TITLE"), QString("Persuasion"));
    EXPECT_EQ(entryText(window, "?MOV:CATEGORY"), QString("Fiction"));
    // 'P' is 80, so the letter is 80 - 64 = 16: it follows the newly chosen book, not the Emma
    // displayed at the start.
    EXPECT_EQ(procedure.catalogue().LETTER(), 'P' - 64);
}

} // namespace
} // namespace shv::mainwindow::test
