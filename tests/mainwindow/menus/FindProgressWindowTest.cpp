// The find's progress window in the real main window: a long find shows it with the part of
// the records read, Cancel stops the search and leaves the window as it was, a short find
// shows nothing. The search is made to report after every record so that a small catalogue
// takes the path of a large one.
#include "mainwindow/menus/FindProgressWindow.h"

#include "catalogue/SettingsVariables.h"
#include "mainwindow/menus/FindCommand.h"
#include "tests/mainwindow/CatalogueWindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <memory>

namespace shv::mainwindow::test {
namespace {

// What the progress window showed while the search ran.
struct Seen {
    bool shown = false;
    QString title;
    QString text;
    int progress = 0;
    bool cancelled = false;
};

class FindProgressWindowTest : public CatalogueWindowFixture {
protected:
    // The find command with `timing`: the find dialog answered with `text` and OK; while the
    // search runs, a visible progress window is looked at and, with `cancel`, cancelled.
    Seen find(const QString& text, menus::FindProgressTiming timing, bool cancel) {
        auto seen = std::make_shared<Seen>();
        QTimer::singleShot(0, [text] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* entry = dialog->findChild<QLineEdit*>("?FINDSTRING");
            entry->selectAll();
            QTest::keyClicks(entry, text);
            QTest::mouseClick(dialog->findChild<QPushButton*>("?OK"), Qt::LeftButton);
        });
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [seen, cancel, &watch] {
            auto* progress =
                qobject_cast<menus::FindProgressWindow*>(QApplication::activeModalWidget());
            if (progress == nullptr || !progress->isVisible()) {
                return;
            }
            watch.stop();
            seen->shown = true;
            seen->title = progress->windowTitle();
            seen->text = progress->findChild<QLabel*>("?SEARCHING")->text();
            seen->progress = progress->shownProgress();
            if (cancel) {
                QTest::mouseClick(progress->findChild<QPushButton*>("?CANCEL"), Qt::LeftButton);
                seen->cancelled = progress->cancelled();
            }
        });
        watch.start();
        Cinevarium& p = procedure();
        menus::REELFIND({p.catalogue(), catalogue::settingsVariables(), p.files(), &p.window(),
                         [&p](const std::function<void()>& action) { p.perform(action); },
                         [&p] { p.OPENREELVARIUM(); }},
                        timing);
        WindowDriver::settle();
        return *seen;
    }

    static bool progressWindowVisible() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<menus::FindProgressWindow*>(widget) != nullptr &&
                widget->isVisible()) {
                return true;
            }
        }
        return false;
    }

    std::vector<catalogue::BookRecord> books() const {
        return {book("Emma", "Jane Austen", "Fiction"), book("Odes", "Keats", "Poetry"),
                book("Persuasion", "Jane Austen", "Fiction"), book("Walden", "Thoreau", "Essays")};
    }
};

TEST_F(FindProgressWindowTest, ALongFindShowsHowFarItHasComeAndEndsWithItsHits) {
    WindowDriver user = open(books());
    const Seen seen = find("Austen", {0, 0, 1}, false);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QString("Find Matching Book Entries"));
    EXPECT_EQ(seen.text, QString("Searching the books..."));
    EXPECT_GT(seen.progress, 0);
    EXPECT_LE(seen.progress, menus::FindProgressWindow::kBarSteps);
    EXPECT_FALSE(progressWindowVisible()) << "the window goes with the search";
    EXPECT_EQ(user.tabs().back(), QString("Has \"Austen\""));
    EXPECT_EQ(user.rows(), (QStringList{"Emma (Jane Austen)", "Persuasion (Jane Austen)"}));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(FindProgressWindowTest, AShortFindShowsNoWindow) {
    WindowDriver user = open(books());
    const Seen seen = find("Keats", {250, 0, 1}, false);
    EXPECT_FALSE(seen.shown) << "no window flashes up for a find shorter than its delay";
    EXPECT_EQ(user.rows(), QStringList{"Odes (Keats)"});
}

// Cancel in the progress window: on ALL, on a category tab, and on the find tab of an earlier
// find, the tabs, the list, the selected row and the displayed book stay as they were, with
// no notice and no find tab made or removed.
TEST_F(FindProgressWindowTest, CancelLeavesTheWindowAsItWasBeforeTheFind) {
    struct Case {
        const char* name;
        int tab;               // the tab clicked first
        int row;               // the row clicked on it
        const char* firstFind; // an earlier find, or none
    };
    const Case cases[] = {
        {"ALL", 1, 3, nullptr},
        {"a category", 3, 2, nullptr},
        {"the find tab", 1, 1, "Austen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowDriver user = open(books());
        user.clickTab(c.tab);
        user.clickRow(c.row);
        if (c.firstFind != nullptr) {
            ASSERT_TRUE(find(c.firstFind, {250, 30, 512}, false).title.isEmpty());
            user.clickRow(2);
        }
        const QStringList tabs = user.tabs();
        const QStringList rows = user.rows();
        const int selectedTab = user.selectedTab();
        const QString selected = user.selectedText();
        const QString title = user.entry("?MOV:TITLE");
        const QString author = user.entry("?MOV:AUTHOR");

        const Seen seen = find("Thoreau", {0, 0, 1}, true);
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.cancelled);
        EXPECT_FALSE(progressWindowVisible());
        EXPECT_EQ(user.tabs(), tabs);
        EXPECT_EQ(user.selectedTab(), selectedTab);
        EXPECT_EQ(user.rows(), rows);
        EXPECT_EQ(user.selectedText(), selected);
        EXPECT_EQ(user.entry("?MOV:TITLE"), title);
        EXPECT_EQ(user.entry("?MOV:AUTHOR"), author);
        EXPECT_EQ(boxes.count(), 0u) << "no \"No Matching Books Were Found\"";
        EXPECT_EQ(summary(recordsAfterEnd()).size(), books().size() + 1) << "nothing written";
    }
}

// The window's layout: the text whole on one line, the bar's percentage not cut, Cancel centred
// under the bar, and everything inside the window with a margin.
TEST(FindProgressWindowLayout, ShowsItsTextWholeAndCancelCentred) {
    menus::FindProgressWindow window(nullptr);
    const QRect client = window.rect();
    const auto* text = window.findChild<QLabel*>("?SEARCHING");
    const auto* bar = window.findChild<QProgressBar*>("?PROGRESS");
    const auto* cancel = window.findChild<QPushButton*>("?CANCEL");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->text()));
    EXPECT_GE(text->height(), text->fontMetrics().height());
    EXPECT_GE(bar->height(), bar->fontMetrics().height()) << "the percentage fits the bar";
    EXPECT_GE(cancel->width(), cancel->fontMetrics().horizontalAdvance(cancel->text()));
    const int leftGap = cancel->geometry().left() - bar->geometry().left();
    const int rightGap = bar->geometry().right() - cancel->geometry().right();
    EXPECT_LE(std::abs(leftGap - rightGap), 1) << "Cancel is centred under the bar";
    EXPECT_LE(std::abs((bar->geometry().left() - client.left()) -
                       (client.right() - bar->geometry().right())),
              1)
        << "the bar is centred in the window";
    for (const QWidget* control :
         {static_cast<const QWidget*>(text), static_cast<const QWidget*>(bar),
          static_cast<const QWidget*>(cancel)}) {
        EXPECT_TRUE(client.adjusted(4, 4, -4, -4).contains(control->geometry()))
            << control->objectName().toStdString();
    }
}

} // namespace
} // namespace shv::mainwindow::test
