/*
 * Drives the find dialog by keys and mouse and checks what each way of leaving does to the
 * caller's two values. The dialog is given the text and the case flag of a FindState, shows them
 * when it opens and changes them in place. OK and the close box store both; Cancel and Escape
 * blank the text and leave the flag as it was. The state must therefore be declared before the
 * dialog and outlive it.
 */
#include "mainwindow/secondary/FindDialog.h"

#include "tests/mainwindow/secondary/WindowChecks.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace shv::mainwindow::secondary {
namespace {

using namespace testing;

struct FindState {
    // Room for 30 characters, more than the 20 the entry accepts, so a typed text is stored
    // without being cut.
    catalogue::FixedString<30> FINDSTRING;
    std::uint8_t IGNORECASE = 0;
};

QLineEdit* findEntry(const FindDialog& dialog) {
    return dialog.findChild<QLineEdit*>("?FINDSTRING");
}

TEST(FindDialog, ShowsItsTextsAndPlaces) {
    FindState state;
    FindDialog dialog(nullptr, state.FINDSTRING, state.IGNORECASE);
    EXPECT_EQ(dialog.windowTitle(), QString("Find Matching Entries"));
    expectClientSize(dialog, {202, 72});
    expectBookIcon(dialog);
    EXPECT_EQ(textOf(dialog, "?FINDSTRING:Prompt"), QString("&Find what:"));
    // As the label's buddy, the entry gets the focus when the shortcut in "&Find what:" is
    // pressed.
    EXPECT_EQ(dialog.findChild<QLabel*>("?FINDSTRING:Prompt")->buddy(), findEntry(dialog));
    expectPlace(dialog, "?FINDSTRING:Prompt", {7, 14, 0, 0});
    expectPlace(dialog, "?FINDSTRING", {47, 12, 129, 12});
    expectPlace(dialog, "?IGNORECASE", {47, 33, 0, 0});
    expectPlace(dialog, "?OK", {47, 51, 40, 14});
    expectPlace(dialog, "?CANCEL", {119, 51, 40, 14});
    EXPECT_EQ(dialog.findChild<QCheckBox*>("?IGNORECASE")->text(),
              QString("&Ignore Upper/Lower Case"));
    EXPECT_EQ(dialog.findChild<QPushButton*>("?OK")->text(), QString("&OK"));
    EXPECT_TRUE(dialog.findChild<QPushButton*>("?OK")->isDefault());
    EXPECT_EQ(dialog.findChild<QPushButton*>("?CANCEL")->text(), QString("&Cancel"));
}

TEST(FindDialog, TwentyCharactersCanBeTypedButNotTwentyFive) {
    FindState state;
    FindDialog dialog(nullptr, state.FINDSTRING, state.IGNORECASE);
    showAndWait(dialog);
    QTest::keyClicks(findEntry(dialog), "abcdefghijklmnopqrst");
    EXPECT_EQ(findEntry(dialog)->text(), QString("abcdefghijklmnopqrst"));
    QTest::keyClicks(findEntry(dialog), "uvwxy");
    // None of the five further characters arrived, so the limit is exactly 20: already the 21st,
    // "u", is refused.
    EXPECT_EQ(findEntry(dialog)->text(), QString("abcdefghijklmnopqrst"));
    // Return is pressed in the entry, not on a button, and still accepts the dialog because OK is
    // the default.
    QTest::keyClick(findEntry(dialog), Qt::Key_Return); // the default button
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.FINDSTRING.text(), "abcdefghijklmnopqrst");
}

TEST(FindDialog, OpensWithThePreviousValuesAndOkKeepsBoth) {
    FindState state;
    state.FINDSTRING.assign("GIBBON");
    state.IGNORECASE = 1;
    FindDialog dialog(nullptr, state.FINDSTRING, state.IGNORECASE);
    showAndWait(dialog);
    EXPECT_EQ(findEntry(dialog)->text(), QString("GIBBON"));
    auto* ignoreCase = dialog.findChild<QCheckBox*>("?IGNORECASE");
    EXPECT_TRUE(ignoreCase->isChecked());
    // Turns the flag from 1 to 0, so the check below proves that OK writes the box back instead of
    // leaving the old value.
    QTest::mouseClick(ignoreCase, Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>("?OK"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.FINDSTRING.text(), "GIBBON");
    EXPECT_EQ(state.IGNORECASE, 0);
}

TEST(FindDialog, CancelAndEscapeBlankTheTextTheCloseBoxKeepsIt) {
    enum class Close { Cancel, Escape, CloseBox };
    for (const Close how : {Close::Cancel, Close::Escape, Close::CloseBox}) {
        // A failure shows the way of closing as a number: 0 for Cancel, 1 for Escape, 2 for the
        // close box.
        SCOPED_TRACE(static_cast<int>(how));
        FindState state;
        state.FINDSTRING.assign("Austen");
        FindDialog dialog(nullptr, state.FINDSTRING, state.IGNORECASE);
        showAndWait(dialog);
        // Space ticks the box while the stored flag is still 0. What the flag holds after closing
        // then tells the ways apart: 1 if the dialog stored its values, 0 if it did not.
        QTest::keyClick(dialog.findChild<QCheckBox*>("?IGNORECASE"), Qt::Key_Space);
        switch (how) {
        case Close::Cancel:
            QTest::mouseClick(dialog.findChild<QPushButton*>("?CANCEL"), Qt::LeftButton);
            break;
        case Close::Escape:
            QTest::keyClick(findEntry(dialog), Qt::Key_Escape);
            break;
        case Close::CloseBox:
            dialog.close();
            break;
        }
        EXPECT_FALSE(dialog.isVisible());
        if (how == Close::CloseBox) {
            // A plain QDialog is rejected by its close box; this one accepts, so closing it that
            // way counts as OK.
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(state.FINDSTRING.text(), "Austen");
            EXPECT_EQ(state.IGNORECASE, 1);
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_TRUE(state.FINDSTRING.isBlank());
            EXPECT_EQ(state.IGNORECASE, 0) << "Cancel keeps the previous case setting";
        }
    }
}

} // namespace
} // namespace shv::mainwindow::secondary
