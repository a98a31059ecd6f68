/*
 * Checks the help pages, the search over them and the help window. The page tests work on the
 * names given by helpPages and searchHelp. The last test drives one window from F1 through a
 * search to another page, so each step starts from the state the one before it left.
 */
#include "platform/Help.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace shv::platform {
namespace {

TEST(Help, EveryPageHasATitleAndEveryLinkLeadsToAPage) {
    const QStringList pages = helpPages();
    ASSERT_GE(pages.size(), 10);
    EXPECT_EQ(pages.front(), "index");
    for (const QString& page : pages) {
        EXPECT_FALSE(helpPageTitle(page).isEmpty()) << page.toStdString();
    }
    // The contents page links every other page.
    QTextBrowser browser;
    browser.setSource(QUrl("qrc:/help/index.html"));
    const QString html = browser.toHtml();
    // mid(1) leaves out the index, which is the contents page itself.
    for (const QString& page : pages.mid(1)) {
        EXPECT_TRUE(html.contains(page + ".html")) << page.toStdString();
    }
    EXPECT_EQ(helpPageTitle("nosuchpage"), "");
}

TEST(Help, SearchFindsThePagesHoldingEveryWord) {
    EXPECT_TRUE(searchHelp("SHELVARIUM_SETTINGS_DIR").contains("settings"));
    EXPECT_TRUE(searchHelp("lent").contains("lending"));
    // Every word must be on the page, in any letter case.
    const QStringList both = searchHelp("ignore upper/lower");
    ASSERT_FALSE(both.isEmpty());
    EXPECT_TRUE(both.contains("finding"));
    EXPECT_FALSE(both.contains("settings"));
    EXPECT_TRUE(searchHelp("xylophone-quartz").isEmpty());
    // Blanks hold no word; matching every word of an empty list would otherwise be true for each
    // page.
    EXPECT_TRUE(searchHelp("   ").isEmpty());
}

TEST(Help, TheWindowOpensAtItsTopicSearchesAndAnswersF1) {
    QWidget main;
    main.setWindowTitle("main");
    installHelpKey(&main, "finding");
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    QTest::keyClick(&main, Qt::Key_F1);
    QWidget* window = openHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto* page = window->findChild<QTextBrowser*>("helpPage");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->source().fileName(), "finding.html");
    EXPECT_TRUE(page->toPlainText().contains("Find Matching Entries"));
    EXPECT_EQ(window->windowTitle(), "Shelvarium Help - Finding books");
    // It speaks in the family of the program's other windows, not the desktop's.
    EXPECT_EQ(window->font().family(), windowFont().family());
    EXPECT_EQ(page->font().family(), windowFont().family());

    // The same window, now at the search.
    showHelp(&main, "search");
    // The pointer is unchanged, so showHelp reuses the open window instead of creating a second
    // one.
    EXPECT_EQ(openHelpWindow(), window);
    auto* tabs = window->findChild<QTabWidget*>("helpTabs");
    EXPECT_EQ(tabs->currentIndex(), 1);
    auto* words = window->findChild<QLineEdit*>("helpSearchText");
    auto* results = window->findChild<QListWidget*>("helpSearchResults");
    words->clear();
    // No Return is pressed: typing alone has to fill the result list.
    QTest::keyClicks(words, "ISBN");
    ASSERT_GT(results->count(), 0);
    QListWidgetItem* first = results->item(0);
    // The item keeps the page name, without .html, in its user data.
    const QString target = first->data(Qt::UserRole).toString();
    // The item must be in view, since visualItemRect gives viewport coordinates and the click is
    // sent to that spot.
    results->scrollToItem(first);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                      results->visualItemRect(first).center());
    EXPECT_EQ(page->source().fileName(), target + ".html");
    // Choosing a result has to leave text selected on the page, not just open it.
    EXPECT_TRUE(page->textCursor().hasSelection());

    // Links between pages, and an unknown topic opens the contents.
    showHelp(&main, "no such topic");
    EXPECT_EQ(page->source().fileName(), "index.html");
    // The relative address is resolved against the page now shown, so it leads to another help
    // page as a link would.
    page->setSource(QUrl("adding.html"));
    EXPECT_EQ(page->source().fileName(), "adding.html");
    EXPECT_TRUE(page->toPlainText().contains("Adding books"));
    window->close();
    QApplication::processEvents();
}

} // namespace
} // namespace shv::platform
