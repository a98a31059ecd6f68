// The buttons and menu items that open a small window on the displayed book: NOTES, LIBRARY,
// "Add Graphic" and "View Graphic". Each is clicked in the real window; the small window is
// checked for the displayed book's values and what is edited there is checked in the file.
#include "catalogue/DayNumber.h"
#include "mainwindow/secondary/PictureWindow.h"
#include "platform/FileDialogs.h"
#include "tests/mainwindow/CatalogueWindowFixture.h"
#include "tests/mainwindow/WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

namespace shv::mainwindow::test {
namespace {

// Acts on the next modal window once it is open, from inside its own event loop (the command
// that opens it does not return until it closes).
class ModalWindow {
public:
    // Polling starts here, so the object must be built before the click that opens the window:
    // that click blocks until the window closes, and only timers already running can act
    // meanwhile. What act captures by reference must live until then.
    explicit ModalWindow(std::function<void(QDialog&)> act) : state_(std::make_shared<State>()) {
        state_->act = std::move(act);
        poll(state_);
    }
    bool opened() const { return state_->opened; }
    QString title() const { return state_->title; }

private:
    // Shared between this object and the pending timer, whose lambda holds its own pointer. A tick
    // that fires after the ModalWindow has gone out of scope still finds valid state.
    struct State {
        std::function<void(QDialog&)> act;
        bool opened = false;
        QString title;
        int tries = 0;
    };
    // Looks once per timer shot and arms the next one itself. After 200 looks 10 ms apart, about
    // two seconds, it gives up and opened() stays false, so a command that opens nothing fails the
    // test instead of hanging it.
    static void poll(const std::shared_ptr<State>& state) {
        QTimer::singleShot(10, [state] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                if (++state->tries < 200) {
                    poll(state);
                }
                return;
            }
            // Both values are recorded before act runs, because act normally closes the dialog.
            // act has to close it, or the command that opened it does not return.
            state->opened = true;
            state->title = dialog->windowTitle();
            state->act(*dialog);
        });
    }
    std::shared_ptr<State> state_;
};

// Returns void because ASSERT_NE leaves the enclosing function with a plain return. The callbacks
// that use ASSERT are void for the same reason.
void pressOk(QDialog& dialog) {
    auto* ok = dialog.findChild<QPushButton*>("?OK");
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// A missing label yields "(none)" instead of a failure inside the dialog's event loop, so the
// dialog can still be closed and the later comparison shows what was wrong.
QString labelText(const QDialog& dialog, const char* label) {
    const auto* text = dialog.findChild<QLabel*>(label);
    return text == nullptr ? QString("(none)") : text->text();
}

class SecondaryCommandsWindow : public CatalogueWindowFixture {};

using Records = std::vector<std::string>;

// Works on its own copy of the record and hands that back, so the call can be nested in the list
// given to open().
catalogue::BookRecord withNotes(catalogue::BookRecord MOV, const std::string& notes) {
    MOV.CONTENTS.assign(notes);
    return MOV;
}

TEST_F(SecondaryCommandsWindow, TheButtonsAndMenuItemsAreEnabled) {
    open({book("Emma", "Jane Austen")});
    for (const char* label : {"?COMMENT", "?LIBRARYWINDOW", "?ADDBUTTON", "?IMAGEBUTTON"}) {
        SCOPED_TRACE(label);
        QWidget* button = window().control(QString::fromLatin1(label));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        // A null QString compares equal to an empty one, so this asks for a tip with some text in
        // it.
        EXPECT_TRUE(button->toolTip() != QString()) << "keeps its own tip";
    }
    for (const char* label : {"?GRAPHICNEW", "?GRAPHICVIEW"}) {
        SCOPED_TRACE(label);
        QAction* item = window().action(QString::fromLatin1(label));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
    }
}

// The notes page shows the displayed book with what was typed on the main window; its notes
// and the typed title are saved together as a new version, undoable.
TEST_F(SecondaryCommandsWindow, NotesAreEditedOnTheirPageAndSavedWithTheTypedValues) {
    WindowDriver user = open({withNotes(book("Emma", "Jane Austen"), "Matchmaking.")});
    // Typed but not saved: the category reaches the file only if the notes page saves the main
    // window's entries along with the notes.
    user.type("?MOV:CATEGORY", "Fiction");
    QString shownTitle;
    QString shownNotes;
    // The texts are copied out while the page is open, since its widgets cannot be relied on once
    // the click below has returned.
    ModalWindow page([&](QDialog& dialog) {
        shownTitle = labelText(dialog, "?MOV:TITLEKEY");
        auto* notes = dialog.findChild<QPlainTextEdit*>("?MOV:CONTENTS");
        ASSERT_NE(notes, nullptr);
        shownNotes = notes->toPlainText();
        // The cursor of a freshly filled editor stands at the start. Without this move the typed
        // words would land before "Matchmaking.".
        notes->moveCursor(QTextCursor::End);
        QTest::keyClicks(notes, " Reread in May.");
        pressOk(dialog);
    });
    user.click("?COMMENT");
    ASSERT_TRUE(page.opened());
    EXPECT_EQ(page.title(), QString("Shelvarium Notes Page"));
    EXPECT_EQ(shownTitle, QString("Emma (Jane Austen)"));
    EXPECT_EQ(shownNotes, QString("Matchmaking."));
    EXPECT_TRUE(user.enabled("?UNDO"));
    // The Fiction tab shows that the typed category was saved and the tabs were rebuilt from it.
    EXPECT_EQ(user.tabs(), (QStringList{"ALL", "Fiction"}));
    EXPECT_EQ(user.entry("?MOV:CATEGORY"), QString("Fiction"));

    const auto records = recordsAfterEnd();
    // In these summaries the text before the slash is the title and 1 marks a superseded version.
    // Saving keeps the old Emma in place with 1 and appends the new one with 0, so records[1] is
    // the old version and records[2] the new one.
    ASSERT_EQ(summary(records), (Records{"/0", "Emma/1", "Emma/0"}));
    EXPECT_EQ(records[2].CONTENTS.text(), "Matchmaking. Reread in May.");
    EXPECT_EQ(records[2].CATEGORY.text(), "Fiction");
    EXPECT_EQ(records[1].CONTENTS.text(), "Matchmaking.") << "the old version stays as it was";
}

TEST_F(SecondaryCommandsWindow, ClosingTheNotesPageUntouchedStillWritesANewVersion) {
    WindowDriver user = open({withNotes(book("Emma", "Jane Austen"), "Matchmaking.")});
    // Undo is off on a freshly opened catalogue, so finding it on after the page closes shows that
    // the page saved something.
    EXPECT_FALSE(user.enabled("?UNDO"));
    // Escape leaves the page without OK and without an edit, and the save still takes place.
    ModalWindow page([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    user.click("?COMMENT");
    ASSERT_TRUE(page.opened());
    EXPECT_TRUE(user.enabled("?UNDO"));
    EXPECT_EQ(user.rows(), QStringList{"Emma (Jane Austen)"});

    const auto records = recordsAfterEnd();
    ASSERT_EQ(summary(records), (Records{"/0", "Emma/1", "Emma/0"}));
    EXPECT_EQ(records[2].CONTENTS.text(), "Matchmaking.");
    EXPECT_FALSE(records[2].CHANGED == records[1].CHANGED) << "the new version has new stamps";
}

TEST_F(SecondaryCommandsWindow, TheLibrarianPageLendsTheDisplayedBook) {
    // The second book is the one displayed, so a page that took the first book of the file would
    // be caught.
    WindowDriver user = open({book("Emma", "Jane Austen"), book("Persuasion", "Jane Austen")});
    user.clickRow(2);
    QString shownTitle;
    ModalWindow page([&](QDialog& dialog) {
        shownTitle = labelText(dialog, "?MOV:TITLEKEY");
        auto* lentTo = dialog.findChild<QLineEdit*>("?MOV:LENTTO");
        auto* dateLent = dialog.findChild<QLineEdit*>("?MOV:DATELENT");
        ASSERT_NE(lentTo, nullptr);
        ASSERT_NE(dateLent, nullptr);
        QTest::keyClicks(lentTo, "Anne Elliot");
        // Typed as month, day and two-digit year. The file holds a day number instead, which the
        // check below computes with dayNumber for 15 March 2024.
        QTest::keyClicks(dateLent, "3/15/24");
        pressOk(dialog);
    });
    user.click("?LIBRARYWINDOW");
    ASSERT_TRUE(page.opened());
    EXPECT_EQ(page.title(), QString("Shelvarium Librarian Page"));
    EXPECT_EQ(shownTitle, QString("Persuasion (Jane Austen)"));
    EXPECT_EQ(user.selectedText(), QString("Persuasion (Jane Austen)"));

    const auto records = recordsAfterEnd();
    // The new version of Persuasion goes to the end of the file, at index 3, and its old version
    // keeps index 2. Emma at index 1 has no second version.
    ASSERT_EQ(summary(records), (Records{"/0", "Emma/0", "Persuasion/1", "Persuasion/0"}));
    EXPECT_EQ(records[3].LENTTO.text(), "Anne Elliot");
    EXPECT_EQ(records[3].DATELENT.text(), std::to_string(*catalogue::dayNumber(2024, 3, 15)));
    EXPECT_EQ(records[1].LENTTO.text(), "") << "the other book is not lent";
}

// The chosen picture's path goes into the book, which is saved; the picture box shows the
// picture at once. A cancelled choice writes nothing.
TEST_F(SecondaryCommandsWindow, AddGraphicStoresTheChosenPathAndShowsThePicture) {
    // One flat colour in a lossless format: however the box scales the picture, its middle pixel
    // must still be exactly red.
    QImage cover(40, 30, QImage::Format_RGB32);
    cover.fill(Qt::red);
    const QString coverPath = QString::fromStdString(inWork("cover.png"));
    ASSERT_TRUE(cover.save(coverPath));

    WindowDriver user = open({book("Emma", "Jane Austen")});
    // The recorder stands in for the file dialog, so it must exist before the click. With no
    // answer queued, the choice counts as cancelled.
    platform::RecordingFileDialogPresenter dialogs; // first answer: cancelled
    user.click("?ADDBUTTON");
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].title, QString("Pick a Graphic File"));
    EXPECT_FALSE(user.enabled("?UNDO")) << "a cancelled choice saves nothing";

    // The queued path is used up by the second click, which repeats the same command and this time
    // saves.
    dialogs.answer(coverPath);
    user.click("?ADDBUTTON");
    EXPECT_TRUE(user.enabled("?UNDO"));
    auto* box = window().controls().get<QLabel>(u"?IMAGE");
    ASSERT_NE(box, nullptr);
    const QImage shown = box->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // The middle is compared because scaling may blend the pixels along the edges.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));

    const auto records = recordsAfterEnd();
    ASSERT_EQ(summary(records), (Records{"/0", "Emma/1", "Emma/0"}));
    EXPECT_EQ(records[2].GRAPHICFILE.text(), coverPath.toStdString());
}

TEST_F(SecondaryCommandsWindow, TheGraphicsMenuChoosesAndViewsThePicture) {
    QImage cover(40, 30, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    const QString coverPath = QString::fromStdString(inWork("cover.png"));
    ASSERT_TRUE(cover.save(coverPath));

    WindowDriver user = open({book("Emma", "Jane Austen")});
    platform::RecordingFileDialogPresenter dialogs;
    dialogs.answer(coverPath);
    // The menu item is triggered directly, without opening the menu. settle() then lets the window
    // finish its work before the request is counted.
    window().action(u"?GRAPHICNEW")->trigger();
    WindowDriver::settle();
    ASSERT_EQ(dialogs.requests().size(), 1u);

    // Both ways of viewing run on the same open catalogue. The record check after the loop
    // therefore covers the two viewings together: the one new version comes from choosing the
    // picture.
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "menu item" : "button");
        QSize pictureUnits;
        ModalWindow view([&](QDialog& dialog) {
            // If another kind of dialog opens, the cast gives null and pictureUnits keeps its
            // default size, which counts as empty, so the check after the loop fails.
            if (auto* picture = qobject_cast<secondary::PictureWindow*>(&dialog)) {
                pictureUnits = picture->pictureUnits();
            }
            pressOk(dialog);
        });
        if (fromMenu) {
            window().action(u"?GRAPHICVIEW")->trigger();
            WindowDriver::settle();
        } else {
            user.click("?IMAGEBUTTON");
        }
        ASSERT_TRUE(view.opened());
        EXPECT_EQ(view.title(), QString("Display Graphic"));
        EXPECT_FALSE(pictureUnits.isEmpty()) << "the book's picture is shown";
    }
    const auto records = recordsAfterEnd();
    ASSERT_EQ(summary(records), (Records{"/0", "Emma/1", "Emma/0"})) << "viewing saves nothing";
    EXPECT_EQ(records[2].GRAPHICFILE.text(), coverPath.toStdString());
}

// A new book not yet saved gets its notes and is saved by the page, with its typed title;
// afterwards it is an ordinary book of the list and Add works again.
TEST_F(SecondaryCommandsWindow, TheNotesPageSavesAPendingNewBook) {
    WindowDriver user = open({});
    // The new book is only pending here. No row has been saved for it when the notes page opens.
    user.click("?NEW");
    user.type("?MOV:TITLE", "Walden");
    ModalWindow page([](QDialog& dialog) {
        auto* notes = dialog.findChild<QPlainTextEdit*>("?MOV:CONTENTS");
        ASSERT_NE(notes, nullptr);
        QTest::keyClicks(notes, "Simplicity.");
        pressOk(dialog);
    });
    user.click("?COMMENT");
    ASSERT_TRUE(page.opened());
    // The brackets hold the author, which was left blank.
    EXPECT_EQ(user.rows(), QStringList{"Walden ()"});
    EXPECT_EQ(user.selectedText(), QString("Walden ()"));
    EXPECT_EQ(user.total(), QString("1"));
    EXPECT_TRUE(user.enabled("?NEW"));
    EXPECT_TRUE(user.enabled("?DUPLICATE"));

    const auto records = recordsAfterEnd();
    // The untitled entry of the new book is left behind marked 1, and the titled version follows
    // it marked 0. An undo step has the same shape for a book that already existed.
    ASSERT_EQ(summary(records), (Records{"/0", "/1", "Walden/0"}));
    EXPECT_EQ(records[2].CONTENTS.text(), "Simplicity.");
}

// On the find tab Save is disabled; the librarian page still saves the book with what was
// typed on the main window, and only the new version is listed.
TEST_F(SecondaryCommandsWindow, TheLibrarianPageSavesAnEditMadeOnTheFindTab) {
    WindowDriver user = open({book("Emma", "Jane Austen"), book("Walden", "Thoreau")});
    // The search is run through the procedure, not by typing into the window. The list is read
    // only after settle(), when the find tab has been filled.
    procedure().perform([this] { (void)procedure().catalogue().find("Walden", false); });
    WindowDriver::settle();
    ASSERT_EQ(user.rows(), QStringList{"Walden (Thoreau)"});
    user.type("?MOV:LOCATION", "Shelf 3");
    // With Save off, the typed location can reach the file only through the librarian page.
    EXPECT_FALSE(user.enabled("?SAVE"));
    ModalWindow page([](QDialog& dialog) {
        auto* givenTo = dialog.findChild<QLineEdit*>("?MOV:GIVENTO");
        ASSERT_NE(givenTo, nullptr);
        QTest::keyClicks(givenTo, "Ellery Channing");
        pressOk(dialog);
    });
    user.click("?LIBRARYWINDOW");
    ASSERT_TRUE(page.opened());
    // The save rebuilds the shown list: the superseded version is never listed.
    EXPECT_EQ(user.rows().count("Walden (Thoreau)"), 1) << user.rows().join("|").toStdString();

    const auto records = recordsAfterEnd();
    // Walden was the second book, so its old version stays at index 2 and the new one, with both
    // the location and the recipient, is at index 3.
    ASSERT_EQ(summary(records), (Records{"/0", "Emma/0", "Walden/1", "Walden/0"}));
    EXPECT_EQ(records[3].GIVENTO.text(), "Ellery Channing");
    EXPECT_EQ(records[3].LOCATION.text(), "Shelf 3");
}

// A save while the find tab shows keeps the tab, its hits and the selected row, for each
// command that saves there: the notes page, the librarian page, a new picture, the save of
// the Book menu and a new book given a title and left for another row.
TEST_F(SecondaryCommandsWindow, ASaveOnTheFindTabKeepsTheTabItsHitsAndTheSelectedRow) {
    QImage cover(40, 30, QImage::Format_RGB32);
    cover.fill(Qt::green);
    const QString coverPath = QString::fromStdString(inWork("cover.png"));
    ASSERT_TRUE(cover.save(coverPath));
    // The two books that match "Austen". Walden is in the catalogue as well but must stay out of
    // the list after the save.
    const QStringList hits{"Emma (Jane Austen)", "Persuasion (Jane Austen)"};
    // One way of saving and what must be seen afterwards. selected and savedTitle are separate
    // because the book saved need not be the one selected at the end.
    struct Case {
        const char* name;
        std::function<void(WindowDriver&)> save;
        QStringList rows;       // the find tab's list afterwards
        QString selected;       // its selected row
        const char* savedTitle; // the book saved, by its title
        const char* location;   // the typed location it keeps, or none
    };
    // The cases do not build on one another: the loop below opens the catalogue afresh before
    // running each of them.
    const Case cases[] = {
        {"the notes page",
         [](WindowDriver& user) {
             // Built inside the callback, just before its own click, so that its two seconds of
             // polling do not run out during the search and typing that come first.
             ModalWindow page([](QDialog& dialog) {
                 auto* notes = dialog.findChild<QPlainTextEdit*>("?MOV:CONTENTS");
                 ASSERT_NE(notes, nullptr);
                 QTest::keyClicks(notes, "Bath.");
                 pressOk(dialog);
             });
             user.click("?COMMENT");
             ASSERT_TRUE(page.opened());
         },
         hits, "Persuasion (Jane Austen)", "Persuasion", "Shelf 3"},
        {"the librarian page",
         [](WindowDriver& user) {
             ModalWindow page([](QDialog& dialog) {
                 auto* lentTo = dialog.findChild<QLineEdit*>("?MOV:LENTTO");
                 ASSERT_NE(lentTo, nullptr);
                 QTest::keyClicks(lentTo, "Anne Elliot");
                 pressOk(dialog);
             });
             user.click("?LIBRARYWINDOW");
             ASSERT_TRUE(page.opened());
         },
         hits, "Persuasion (Jane Austen)", "Persuasion", "Shelf 3"},
        {"a new picture",
         [&coverPath](WindowDriver& user) {
             platform::RecordingFileDialogPresenter dialogs;
             dialogs.answer(coverPath);
             user.click("?ADDBUTTON");
             ASSERT_EQ(dialogs.requests().size(), 1u);
         },
         hits, "Persuasion (Jane Austen)", "Persuasion", "Shelf 3"},
        {"the Book menu's save",
         [this](WindowDriver&) {
             // The typed values must be taken from the window before the save. save() is then run
             // on the catalogue, and the location check below shows that "Shelf 3" went with it.
             ASSERT_TRUE(procedure().takeEntries());
             procedure().perform([this] { procedure().catalogue().save(); });
             WindowDriver::settle();
         },
         hits, "Persuasion (Jane Austen)", "Persuasion", "Shelf 3"},
        {"a new book left for another row",
         [](WindowDriver& user) {
             // Leaving the new book by clicking row 1 is what saves it. The selection ends on Emma
             // while the saved book is Sanditon, which is listed although it does not contain
             // "Austen".
             user.click("?NEW");
             user.type("?MOV:TITLE", "Sanditon");
             user.clickRow(1);
         },
         {"Emma (Jane Austen)", "Persuasion (Jane Austen)", "Sanditon ()"},
         "Emma (Jane Austen)",
         "Sanditon",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowDriver user =
            open({book("Emma", "Jane Austen", "Fiction"), book("Walden", "Thoreau", "Essays"),
                  book("Persuasion", "Jane Austen", "Fiction")});
        procedure().perform([this] { (void)procedure().catalogue().find("Austen", false); });
        WindowDriver::settle();
        // Row 2 counts within the hits: Persuasion is the third book of the catalogue but the
        // second one listed.
        user.clickRow(2);
        ASSERT_EQ(user.selectedText(), QString("Persuasion (Jane Austen)"));
        // Typed into Persuasion before the save runs. The new book of the last case does not take
        // this location over, so that case names none to check.
        user.type("?MOV:LOCATION", "Shelf 3");
        c.save(user);
        WindowDriver::settle(); // a posted tab change would be delivered here
        EXPECT_EQ(user.tabs(), (QStringList{"ALL", "Essays", "Fiction", "Has \"Austen\""}));
        // Tabs count from 1: ALL, Essays and Fiction come first, so the find tab is number 4. A
        // save that fell back to ALL or to the book's category would give another number.
        EXPECT_EQ(user.selectedTab(), 4);
        EXPECT_EQ(user.rows(), c.rows);
        EXPECT_EQ(user.selectedText(), c.selected);
        // The entries must show the same book as the selected row. Adding the author works in
        // these cases because the row selected at the end is an Austen book: "Persuasion" becomes
        // "Persuasion (Jane Austen)".
        EXPECT_EQ(user.entry("?MOV:TITLE") + " (Jane Austen)", c.selected);
        EXPECT_FALSE(user.enabled("?UNDO")) << "held back while the find tab shows";

        const auto records = recordsAfterEnd();
        // Counts the versions not marked deleted under the saved title. Zero would mean the save
        // was lost, two that the old version was not retired.
        int live = 0;
        for (const catalogue::BookRecord& record : records) {
            if (record.DELETED == 0 && record.TITLE.text() == c.savedTitle) {
                ++live;
                if (c.location != nullptr) {
                    EXPECT_EQ(record.LOCATION.text(), c.location);
                }
                // A blank category is let through for the new book. Persuasion has Fiction, and
                // the caption Has "Austen" written into either would fail here.
                EXPECT_TRUE(record.CATEGORY.isBlank() || record.CATEGORY.text() == "Fiction")
                    << "the find tab's caption is no category";
            }
        }
        EXPECT_EQ(live, 1) << "one live version of the saved book";
    }
}

// An empty catalogue has no book to annotate: the user is told to add one and nothing is
// written.
TEST_F(SecondaryCommandsWindow, AnEmptyCatalogueAsksForABookFirst) {
    WindowDriver user = open({});
    for (const char* label : {"?COMMENT", "?LIBRARYWINDOW", "?ADDBUTTON"}) {
        SCOPED_TRACE(label);
        platform::RecordingFileDialogPresenter dialogs;
        // An answer is queued so that a picture chooser opened by mistake would be recorded with a
        // choice made. The empty request list then shows that the notice came instead of the
        // chooser.
        dialogs.answer(QString::fromStdString(inWork("cover.png")));
        ModalWindow notice([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        user.click(label);
        ASSERT_TRUE(notice.opened());
        EXPECT_EQ(notice.title(), QString("How to Add Book Entries"));
        EXPECT_TRUE(dialogs.requests().empty());
        EXPECT_FALSE(user.enabled("?UNDO"));
    }
    // Checked once after the three commands: the untitled entry that an empty catalogue starts
    // with is still the only one.
    EXPECT_EQ(summary(recordsAfterEnd()), Records{"/0"});
}

// Help, About opens the About window over the main window; closing it changes nothing.
TEST_F(SecondaryCommandsWindow, AboutOpensFromTheHelpMenuAndWritesNothing) {
    open({book("Emma", "Jane Austen")});
    QString makerLink;
    ModalWindow about([&makerLink](QDialog& dialog) {
        // A missing link button leaves makerLink empty, which the check after the window closes
        // reports. OK is pressed either way, so the window does not stay open.
        if (const auto* link = dialog.findChild<QPushButton*>("?LINK")) {
            makerLink = link->text();
        }
        pressOk(dialog);
    });
    window().action(u"?HELPABOUT")->trigger();
    WindowDriver::settle();
    ASSERT_TRUE(about.opened());
    EXPECT_EQ(about.title(), QString("About Shelvarium"));
    EXPECT_FALSE(makerLink.isEmpty());
    EXPECT_EQ(summary(recordsAfterEnd()), (Records{"/0", "Emma/0"}));
}
} // namespace
} // namespace shv::mainwindow::test
