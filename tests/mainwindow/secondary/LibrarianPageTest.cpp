/*
 * Opens the librarian page on a book record, works its entries with simulated keys and checks what
 * the record holds afterwards. The page writes to the caller's record, so each test keeps MOV and
 * reads it again once OK or the close box has been used. Dates are stored as day numbers in digits
 * but shown as month/day/year, and dayDigits builds both stored input and expected results. Where
 * a refusal is expected, a RecordingMessagePresenter must exist before the message is raised,
 * because the test reads the box back from it.
 */
#include "mainwindow/secondary/LibrarianPage.h"

#include "catalogue/DayNumber.h"
#include "platform/RecordingMessagePresenter.h"
#include "tests/mainwindow/secondary/WindowChecks.h"

#include <QLineEdit>
#include <QPushButton>

namespace shv::mainwindow::secondary {
namespace {

using namespace testing;

// The result of dayNumber is dereferenced unchecked, so pass real calendar dates.
std::string dayDigits(int year, int month, int day) {
    return std::to_string(*catalogue::dayNumber(year, month, day));
}

// GIVENTO and DATEGIVEN stay unset, which gives the tests two filled entries and two empty ones.
catalogue::BookRecord lentBook() {
    catalogue::BookRecord MOV;
    MOV.TITLE.assign("Sense and Sensibility");
    MOV.TITLEKEY.assign("Sense and Sensibility (Jane Austen)");
    MOV.LENTTO.assign("Margaret Dashwood");
    MOV.DATELENT.assign(dayDigits(2024, 3, 15));
    return MOV;
}

// Controls are found by object name, which is their label. An unknown label gives null, and the
// callers use the pointer without testing it.
QLineEdit* entry(const LibrarianPage& page, const char* label) {
    return page.findChild<QLineEdit*>(label);
}

void pressOk(LibrarianPage& page) {
    QTest::mouseClick(page.findChild<QPushButton*>("?OK"), Qt::LeftButton);
}

TEST(LibrarianPage, ShowsItsTextsPlacesFontsAndPictures) {
    auto MOV = lentBook();
    LibrarianPage page(nullptr, MOV);
    EXPECT_EQ(page.windowTitle(), QString("Shelvarium Librarian Page"));
    expectClientSize(page, {230, 132});
    expectBookIcon(page);

    EXPECT_EQ(textOf(page, "?MOV:TITLEKEY"), QString("Sense and Sensibility (Jane Austen)"));
    expectPlace(page, "?MOV:TITLEKEY", {10, 5, 0, 0});
    expectFont(page, "?MOV:TITLEKEY", {{}, 8, true, false});
    EXPECT_EQ(textColour(page, "?MOV:TITLEKEY"), QColor(0, 0, 128));
    expectPlace(page, "?PANEL1", {5, 20, 220, 90});

    struct Row {
        const char* prompt;
        const char* promptLabel;
        const char* entryLabel;
        int y;
        int width;
        int limit;
    };
    const Row rows[] = {
        {"Lent to:", "?MOV:LENTTO:Prompt", "?MOV:LENTTO", 35, 90, 35},
        {"Date Lent:", "?MOV:DATELENT:Prompt", "?MOV:DATELENT", 52, 50, 10},
        {"Given to:", "?MOV:GIVENTO:Prompt", "?MOV:GIVENTO", 69, 90, 35},
        {"Date Given:", "?MOV:DATEGIVEN:Prompt", "?MOV:DATEGIVEN", 86, 50, 10},
    };
    // The rows lie 17 units apart (35, 52, 69, 86). The limit of 10 for a date is just enough for
    // 12/24/2025.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entryLabel);
        EXPECT_EQ(textOf(page, row.promptLabel), QString(row.prompt));
        expectPlace(page, row.promptLabel, {20, row.y, 0, 0});
        expectPlace(page, row.entryLabel, {65, row.y, row.width, 0});
        EXPECT_EQ(entry(page, row.entryLabel)->maxLength(), row.limit);
        EXPECT_EQ(entry(page, row.entryLabel)->accessibleName(), QString(row.prompt));
    }
    expectPlace(page, "?PRESENT", {180, 80, 0, 0});
    EXPECT_FALSE(page.findChild<QLabel*>("?PRESENT")->pixmap().isNull());
    expectPlace(page, "?OK", {100, 114, 0, 0});

    EXPECT_EQ(entry(page, "?MOV:LENTTO")->text(), QString("Margaret Dashwood"));
    EXPECT_EQ(entry(page, "?MOV:DATELENT")->text(), QString("03/15/24"));
    EXPECT_EQ(entry(page, "?MOV:GIVENTO")->text(), QString());
    EXPECT_EQ(entry(page, "?MOV:DATEGIVEN")->text(), QString());
}

TEST(LibrarianPage, StoresTypedNamesAndDatesAsDayNumbers) {
    auto MOV = lentBook();
    LibrarianPage page(nullptr, MOV);
    showAndWait(page);
    QLineEdit* lentTo = entry(page, "?MOV:LENTTO");
    lentTo->selectAll();
    QTest::keyClick(lentTo, Qt::Key_Delete);
    QLineEdit* givenTo = entry(page, "?MOV:GIVENTO");
    QTest::keyClicks(givenTo, "Elinor Ferrars");
    QTest::keyClicks(entry(page, "?MOV:DATEGIVEN"), "12/24/2025");
    pressOk(page);

    EXPECT_EQ(page.result(), QDialog::Accepted);
    EXPECT_TRUE(MOV.LENTTO.isBlank()) << "a cleared name is stored blank";
    // The entry showed this date as 03/15/24, without its century, yet the record must still hold
    // the day number for 2024.
    EXPECT_EQ(MOV.DATELENT.text(), dayDigits(2024, 3, 15)) << "an untouched date stays";
    EXPECT_EQ(MOV.GIVENTO.text(), "Elinor Ferrars");
    EXPECT_EQ(MOV.DATEGIVEN.text(), dayDigits(2025, 12, 24));
}

TEST(LibrarianPage, NamesTakeAtMostThirtyFiveTypedCharacters) {
    catalogue::BookRecord MOV;
    LibrarianPage page(nullptr, MOV);
    showAndWait(page);
    // Forty keys are sent and the last five are dropped during typing, so the entry and the record
    // both end with 35 characters.
    QTest::keyClicks(entry(page, "?MOV:LENTTO"), QString(40, u'n'));
    EXPECT_EQ(entry(page, "?MOV:LENTTO")->text(), QString(35, u'n'));
    pressOk(page);
    EXPECT_EQ(MOV.LENTTO.text(), std::string(35, 'n'));
}

TEST(LibrarianPage, ALongerStoredNameIsNotCutByOpeningThePage) {
    auto MOV = lentBook();
    const std::string longName(45, 'L'); // put there by a conversion; the entry shows 35
    MOV.GIVENTO.assign(longName);
    LibrarianPage page(nullptr, MOV);
    showAndWait(page);
    EXPECT_EQ(entry(page, "?MOV:GIVENTO")->text(), QString(35, u'L'));
    pressOk(page);
    // The entry holds 35 of the 45 characters, so storing its text when the user changed nothing
    // would lose ten of them.
    EXPECT_EQ(MOV.GIVENTO.text(), longName);
}

TEST(LibrarianPage, AnUnreadableDateIsRefusedAndThePageStaysOpenOnIt) {
    platform::RecordingMessagePresenter boxes;
    auto MOV = lentBook();
    const auto before = MOV;
    LibrarianPage page(nullptr, MOV);
    showAndWait(page);
    // A valid change made before the bad date shows that one refused entry holds back the others
    // as well.
    QTest::keyClicks(entry(page, "?MOV:GIVENTO"), "Someone");
    QLineEdit* date = entry(page, "?MOV:DATELENT");
    date->selectAll();
    // Month 13 and day 45 are both out of range, so no reading of the digits in month/day order
    // gives a date.
    QTest::keyClicks(date, "13/45/24");
    pressOk(page);

    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().text.startsWith("Date Lent: ")) << boxes.last().text.toStdString();
    EXPECT_EQ(boxes.last().caption, QString("Shelvarium Librarian Page"));
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(date->hasFocus());
    EXPECT_EQ(catalogue::compare(MOV.GIVENTO, before.GIVENTO), 0) << "nothing is half-stored";
    EXPECT_EQ(MOV.DATELENT.text(), before.DATELENT.text());

    // The refused page keeps what was typed, so correcting the date is enough for "Someone" to be
    // stored as well.
    date->selectAll();
    // The month comes first, single digits are accepted, and the two-digit year 26 is read as
    // 2026.
    QTest::keyClicks(date, "1/2/26");
    page.close(); // the close box takes the values like OK
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(MOV.DATELENT.text(), dayDigits(2026, 1, 2));
    EXPECT_EQ(MOV.GIVENTO.text(), "Someone");
}

TEST(LibrarianPage, RefusesACharacterTheCatalogueCannotStore) {
    platform::RecordingMessagePresenter boxes;
    catalogue::BookRecord MOV;
    LibrarianPage page(nullptr, MOV);
    showAndWait(page);
    // U+00EB exists in Windows-1252 and U+0141 does not, so the first four characters pass and the
    // fifth is refused.
    typeText(entry(page, "?MOV:LENTTO"), "Zo\u00eb \u0141");
    // Lets pending events run, because the message follows the key press and is not raised within
    // it.
    QTest::qWait(0);
    EXPECT_EQ(entry(page, "?MOV:LENTTO")->text(), QString("Zo\u00eb "));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().text.contains("U+0141")) << boxes.last().text.toStdString();
    pressOk(page);
    // The accented letter is stored as the single byte EB. The blank still shown at the end of the
    // entry is not part of what text() returns.
    EXPECT_EQ(MOV.LENTTO.text(), "Zo\xeb");
}

} // namespace
} // namespace shv::mainwindow::secondary
