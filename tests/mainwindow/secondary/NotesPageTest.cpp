/*
 * Edits a book's notes through the notes page and compares the text in the box with the bytes in
 * the record. The two differ in form: the box has Unicode text with single line breaks, while the
 * record has Windows-1252 bytes with a carriage return and line feed for each typed break. Typing
 * changes the box alone, and the record is written when the page closes, whether by OK, Escape or
 * the close box. The limit and the character check act earlier, while text is being entered, so
 * the box never shows what was refused.
 */
#include "mainwindow/secondary/NotesPage.h"

#include "platform/RecordingMessagePresenter.h"
#include "tests/mainwindow/secondary/WindowChecks.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace shv::mainwindow::secondary {
namespace {

using namespace testing;

// The notes are given in their stored form, with line ends and accented letters as record bytes.
catalogue::BookRecord bookWithNotes(std::string_view notes) {
    catalogue::BookRecord MOV;
    MOV.TITLE.assign("Rebecca");
    MOV.TITLEKEY.assign("Rebecca (Daphne du Maurier)");
    MOV.CONTENTS.assign(notes);
    return MOV;
}

QPlainTextEdit* notesBox(const NotesPage& page) {
    return page.findChild<QPlainTextEdit*>("?MOV:CONTENTS");
}

TEST(NotesPage, ShowsItsTextsPlacesFontsAndIcon) {
    auto MOV = bookWithNotes("First line\r\nSecond line");
    NotesPage page(nullptr, MOV);
    EXPECT_EQ(page.windowTitle(), QString("Shelvarium Notes Page"));
    expectClientSize(page, {230, 147});
    expectBookIcon(page);
    EXPECT_TRUE(page.isModal());

    EXPECT_EQ(textOf(page, "?MOV:TITLEKEY"), QString("Rebecca (Daphne du Maurier)"));
    expectPlace(page, "?MOV:TITLEKEY", {10, 5, 0, 0});
    expectFont(page, "?MOV:TITLEKEY", {{}, 10, true, false});
    EXPECT_EQ(textColour(page, "?MOV:TITLEKEY"), QColor(0, 0, 128));
    expectPlace(page, "?PANEL1", {5, 20, 220, 105});
    expectPlace(page, "?MOV:CONTENTS", {10, 25, 210, 95});
    expectPlace(page, "?OK", {100, 129, 0, 0});
    EXPECT_EQ(page.findChild<QPushButton*>("?OK")->text(), QString("OK"));
    // Stored line ends (carriage return, line feed) are edited as plain line breaks.
    EXPECT_EQ(notesBox(page)->toPlainText(), QString("First line\nSecond line"));
    EXPECT_EQ(notesBox(page)->accessibleDescription(), QString("?MOV:CONTENTS"));
}

TEST(NotesPage, TypedNotesAreStoredWithTheirLineEndsWhenOkIsPressed) {
    auto MOV = bookWithNotes("Signed copy.");
    NotesPage page(nullptr, MOV);
    showAndWait(page);
    QPlainTextEdit* notes = notesBox(page);
    // Moves behind the stored text, so that the typing is appended to it.
    notes->moveCursor(QTextCursor::End);
    QTest::keyClick(notes, Qt::Key_Return);
    typeText(notes, "Bought in Caf\u00e9 Lisboa, \u20ac4.");
    EXPECT_EQ(MOV.CONTENTS.text(), "Signed copy.") << "nothing is stored before the page closes";

    QTest::mouseClick(page.findChild<QPushButton*>("?OK"), Qt::LeftButton);
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.result(), QDialog::Accepted);
    // The accented letter becomes the byte E9 and the euro sign the byte 80. The literal is split
    // because a hex escape takes in every hex digit that follows, and "4" would become part of it.
    EXPECT_EQ(MOV.CONTENTS.text(), "Signed copy.\r\nBought in Caf\xe9 Lisboa, \x80"
                                   "4.");
}

TEST(NotesPage, TheCloseBoxAndEscapeKeepWhatWasTyped) {
    // The page offers no way to discard the typing: both ways out must store it just as OK does.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        auto MOV = bookWithNotes("");
        NotesPage page(nullptr, MOV);
        showAndWait(page);
        QTest::keyClicks(notesBox(page), "Lent twice");
        if (escape) {
            QTest::keyClick(notesBox(page), Qt::Key_Escape);
        } else {
            page.close();
        }
        EXPECT_FALSE(page.isVisible());
        // QDialog by itself treats Escape and closing as rejection, so the page has to turn both
        // into acceptance.
        EXPECT_EQ(page.result(), QDialog::Accepted);
        EXPECT_EQ(MOV.CONTENTS.text(), "Lent twice");
    }
}

TEST(NotesPage, ClosingWithoutTypingLeavesTheStoredBytesAsTheyWere) {
    // A lone line feed and a trailing carriage return are shown as line breaks; an untouched
    // page does not rewrite them.
    const std::string stored = "one\ntwo\r";
    auto MOV = bookWithNotes(stored);
    NotesPage page(nullptr, MOV);
    showAndWait(page);
    QTest::mouseClick(page.findChild<QPushButton*>("?OK"), Qt::LeftButton);
    EXPECT_EQ(page.result(), QDialog::Accepted);
    // Rewriting the box's text with full line ends would turn these 8 bytes into 10, so the page
    // must store only after a real edit.
    EXPECT_EQ(MOV.CONTENTS.text(), stored);
}

TEST(NotesPage, TakesNoMoreThanTheFieldHoldsCountingEachLineEndTwice) {
    // With 4997 bytes stored, three of the 5000 are free: the line end takes two and "a" the last
    // one.
    auto MOV = bookWithNotes(std::string(4997, 'x'));
    NotesPage page(nullptr, MOV);
    showAndWait(page);
    QPlainTextEdit* notes = notesBox(page);
    notes->moveCursor(QTextCursor::End);
    QTest::keyClick(notes, Qt::Key_Return); // 4999 stored bytes
    QTest::keyClicks(notes, "abc");         // only "a" fits
    // Excess keys are refused one by one. The text already in the box stays whole and no earlier
    // character is pushed out.
    EXPECT_EQ(notes->toPlainText(), QString(4997, u'x') + "\na");
    QTest::keyClick(notes, Qt::Key_Return); // a line end would take two more: refused
    EXPECT_EQ(notes->toPlainText(), QString(4997, u'x') + "\na");

    QTest::mouseClick(page.findChild<QPushButton*>("?OK"), Qt::LeftButton);
    EXPECT_EQ(MOV.CONTENTS.text(), std::string(4997, 'x') + "\r\na");
    EXPECT_EQ(MOV.CONTENTS.text().size(), 5000u);
}

TEST(NotesPage, RefusesACharacterTheCatalogueCannotStoreAndSaysWhich) {
    platform::RecordingMessagePresenter boxes;
    auto MOV = bookWithNotes("Kept");
    NotesPage page(nullptr, MOV);
    showAndWait(page);
    QPlainTextEdit* notes = notesBox(page);
    notes->moveCursor(QTextCursor::End);
    // The two characters arrive as separate keys, so the blank is accepted before U+4E2D is
    // refused.
    typeText(notes, " \u4e2d");
    QTest::qWait(0); // the box follows the key press
    EXPECT_EQ(notes->toPlainText(), QString("Kept "));
    // An assertion that ends the test is needed here, since last() is read next and needs at least
    // one recorded box.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().text.contains("U+4E2D")) << boxes.last().text.toStdString();
    EXPECT_TRUE(boxes.last().text.contains(QString("\u4e2d")));
    EXPECT_EQ(boxes.last().caption, QString("Shelvarium Notes Page"));

    // Pasted text with such a character is refused as a whole.
    notes->insertPlainText("ok \U0001F600 no");
    QTest::qWait(0);
    EXPECT_EQ(notes->toPlainText(), QString("Kept "));
    ASSERT_EQ(boxes.count(), 2u);
    // Qt holds this character as two UTF-16 units. The message must name the whole code point, not
    // one of the halves.
    EXPECT_TRUE(boxes.last().text.contains("U+1F600")) << boxes.last().text.toStdString();

    QTest::mouseClick(page.findChild<QPushButton*>("?OK"), Qt::LeftButton);
    // The blank accepted earlier is still in the box, but text() returns the notes without it.
    EXPECT_EQ(MOV.CONTENTS.text(), "Kept");
}

} // namespace
} // namespace shv::mainwindow::secondary
