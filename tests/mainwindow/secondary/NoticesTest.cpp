/*
 * Checks the wording, the places and the closing of two small notices that carry fixed text and
 * one OK button. The first two tests compare each notice with its expected layout, given in window
 * units. The last one shows both notices and closes them in each of four ways. Since a notice asks
 * nothing, every way of closing it must give the same accepted result.
 */
#include "mainwindow/secondary/Notices.h"

#include "tests/mainwindow/secondary/WindowChecks.h"

#include <QPushButton>

namespace shv::mainwindow::secondary {
namespace {

using namespace testing;

TEST(NewFileNotice, ShowsTheFirstTimeUsersLinesInPlace) {
    NewFileNotice notice(nullptr);
    EXPECT_EQ(notice.windowTitle(), QString("New File Opened"));
    expectClientSize(notice, {202, 180});
    expectBookIcon(notice);
    EXPECT_EQ(textOf(notice, "?HEADING"), QString("First Time User"));
    expectPlace(notice, "?HEADING", {60, 8, 0, 0});
    // Lines of one paragraph are 10 units apart and paragraphs 20, as in 27, 37, then 57.
    const struct {
        int y;
        const char* text;
    } lines[] = {
        {27, "A New Shelvarium File was opened using the name"},
        {37, "'NewFile.shv'.  "},
        {57, "If you would like to rename this file, use the"},
        {67, "File Menu command 'Save Shelvarium File As..'"},
        {77, "and give the file a different name."},
        {97, "If you would like to open an existing file, use the"},
        {107, "File Menu command 'Open Shelvarium File'."},
        {127, "When you open this program in the future, it will"},
        {137, "automatically open the last Shelvarium file you used."},
    };
    // The labels count from ?PROMPT1 in the order of the table, so a line inserted there shifts
    // the label expected for each line after it.
    int n = 1;
    for (const auto& line : lines) {
        const QString label = QString("?PROMPT%1").arg(n++);
        // The whole text is compared, including the two blanks that end the second line.
        EXPECT_EQ(textOf(notice, label), QString(line.text));
        expectPlace(notice, label, {12, line.y, 0, 0});
        // Every line is shown whole within the window.
        EXPECT_LE(notice.findChild<QLabel*>(label)->geometry().right(), notice.width());
    }
    expectPlace(notice, "?OK", {80, 157, 40, 14});
    // The ampersand marks the keyboard shortcut letter and is part of the button's text in Qt.
    EXPECT_EQ(notice.findChild<QPushButton*>("?OK")->text(), QString("&OK"));
    EXPECT_TRUE(notice.findChild<QPushButton*>("?OK")->isDefault());
}

TEST(PressAddNotice, ShowsItsPromptAndButton) {
    PressAddNotice notice(nullptr);
    EXPECT_EQ(notice.windowTitle(), QString("How to Add Book Entries"));
    expectClientSize(notice, {155, 65});
    expectBookIcon(notice);
    EXPECT_EQ(textOf(notice, "?PROMPT1"), QString("Please press ADD to enter a new Book."));
    expectPlace(notice, "?PROMPT1", {12, 14, 0, 0});
    expectPlace(notice, "?OK", {57, 45, 40, 14});
    EXPECT_EQ(notice.findChild<QPushButton*>("?OK")->text(), QString("&OK"));
}

TEST(Notices, CloseOnOkEnterEscapeAndTheCloseBox) {
    enum class Close { Click, Enter, Escape, CloseBox };
    for (const Close how : {Close::Click, Close::Enter, Close::Escape, Close::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(how));
        // New notices are made for each way of closing, so no result is carried over from the
        // round before.
        NewFileNotice newFile(nullptr);
        PressAddNotice pressAdd(nullptr);
        // The casts give both list elements one type, which a loop over a braced list needs.
        for (SecondaryWindow* notice :
             {static_cast<SecondaryWindow*>(&newFile), static_cast<SecondaryWindow*>(&pressAdd)}) {
            showAndWait(*notice);
            auto* ok = notice->findChild<QPushButton*>("?OK");
            switch (how) {
            case Close::Click:
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            case Close::Enter:
                // The key goes to the button, which stands for the control that has the focus.
                QTest::keyClick(ok, Qt::Key_Return);
                break;
            case Close::Escape:
                QTest::keyClick(ok, Qt::Key_Escape);
                break;
            case Close::CloseBox:
                notice->close();
                break;
            }
            EXPECT_FALSE(notice->isVisible());
            // QDialog would report a rejection for Escape and the close box, so the notices must
            // override that.
            EXPECT_EQ(notice->result(), QDialog::Accepted);
        }
    }
}

} // namespace
} // namespace shv::mainwindow::secondary
