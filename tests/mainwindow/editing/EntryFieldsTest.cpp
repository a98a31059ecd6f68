// The entry fields on the real main window: showing a book, taking typed text back through the
// pictures, refusing what they cannot read, and the "beginning an edit" signal.
#include "EntryFieldsFixture.h"

#include <QListView>

namespace shv::mainwindow::editing::test {
namespace {

using EntryFields = EntryFieldsFixture;

// Drives the entry fields of the real window with simulated clicks and keys, then compares the
// text in the entry, the bytes in MOV and the number of recorded message boxes. A typical test
// calls display() to copy a book into MOV and show it, changes an entry with typeOver(), and then
// makes the fields read it with pressTab() or collect(). The fixture binds the fields to MOV, so
// leaving a field already writes to the record; tests that want collect() alone to write bind
// nullptr first. Lists of expected values are matched to the labels by position, so their order
// must stay the same.
const QStringList kEntries{"?MOV:TITLE",     "?MOV:CATEGORY", "?MOV:AUTHOR",    "?MOV:REVIEW",
                           "?MOV:LOCATION",  "?MOV:LENGTH",   "?MOV:EDITION",   "?MOV:VALUE",
                           "?MOV:ISBN",      "?MOV:COPYDATE", "?MOV:PRINTDATE", "?MOV:CUSTOM1",
                           "?MOV:PUBLISHER", "?MOV:CUSTOM2",  "?MOV:CONDITION", "?MOV:BUYPRICE",
                           "?MOV:RATING",    "?MOV:BUYDATE"};

// The events posted by a user action (the reading of a field that was left, the end of a
// refusal) are done.
void settle() {
    // Handling the first batch of events may post more; the second pass lets those run before a
    // test looks at the focus or counts the boxes.
    QApplication::processEvents();
    QApplication::processEvents();
}

TEST_F(EntryFields, ShowEveryFieldThroughItsPicture) {
    // Qt gives the keyboard focus only within an active window. Without one, focusWidget() is null
    // and the Tab presses and focus checks would mean nothing, so the test stops here.
    ASSERT_TRUE(active);
    display(filledBook());
    // Matched by index with kEntries. Amounts and the date differ from what is stored: 1234.50
    // gains the sign and the comma, and the day number of 9 March 2019 becomes 03/09/19.
    const QStringList expected{"Pride and Prejudice",
                               "Fiction",
                               "Jane Austen",
                               "classic",
                               "Hall shelf",
                               "432 pages",
                               "Second",
                               "$1,234.50",
                               "978-0-14-143951-8",
                               "1813",
                               "2003",
                               "gift",
                               "Penguin",
                               "paperback",
                               "good",
                               "$7.99",
                               "****",
                               "03/09/19"};
    for (qsizetype i = 0; i < kEntries.size(); ++i) {
        EXPECT_EQ(text(kEntries[i]), expected[i]) << kEntries[i].toStdString();
    }
    // Showing a cleared book over a filled one proves that old texts are removed. It also covers
    // the amounts, where zero has to appear as an empty entry and not as $0.00.
    display(catalogue::BookRecord());
    for (const QString& label : kEntries) {
        EXPECT_EQ(text(label), QString()) << label.toStdString() << " of a cleared book";
    }
}

// Values the pictures show but could not read back the same way, and bytes a window never
// types: a book holding them comes back from the fields byte for byte.
catalogue::BookRecord unusualBook() {
    catalogue::BookRecord book = filledBook();
    // 99 letters and one more byte fill the 100 bytes of TITLE exactly. The last byte, 0x80, is
    // the euro sign in Windows-1252, so counting it as several UTF-8 bytes would overrun the
    // field.
    std::string title(99, 'T');
    title.push_back('\x80');
    book.TITLE.assign(title);
    // After the e with diaeresis come the five byte values to which Windows-1252 assigns no
    // character. They survive only if an untouched entry is never converted back.
    book.AUTHOR = "Bront\xeb \x81\x8d\x8f\x90\x9d";
    (void)book.VALUE.set(catalogue::Decimal::parse("-12.5").value());
    book.BUYDATE = dayDigits(1850, 6, 1); // two-digit year 50 reads as 1950 today
    // Trailing blanks are padding in a record field, but leading ones belong to the text and must
    // not be trimmed.
    book.REVIEW = "  leading";
    return book;
}

// An entry may be read back only when its text was changed. Each book goes through a direct
// collect() and then through a walk over all entries, and must match byte for byte after both.
TEST_F(EntryFields, ShowThenCollectLeavesTheBookAsItWas) {
    ASSERT_TRUE(active);
    for (const catalogue::BookRecord& book :
         {filledBook(), unusualBook(), catalogue::BookRecord()}) {
        display(book);
        EXPECT_TRUE(fields().collect(MOV));
        EXPECT_TRUE(sameBytes(MOV, book));
        // Walking through every field without typing changes nothing either.
        QTest::mouseClick(edit("?MOV:TITLE"), Qt::LeftButton);
        // Eighteen entries need seventeen presses from the first to the last. Each press leaves an
        // unchanged field, so the reading on leaving is exercised as well.
        for (int press = 0; press < 17; ++press) {
            pressTab();
        }
        settle();
        // Ending on the last entry shows that no field held the focus back on the way.
        EXPECT_EQ(focused(), QString("?MOV:BUYDATE"));
        EXPECT_TRUE(fields().collect(MOV));
        EXPECT_TRUE(sameBytes(MOV, book));
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(EntryFields, ATextDateOfAnotherProgramStaysUntilTheUserRetypesIt) {
    ASSERT_TRUE(active);
    catalogue::BookRecord book = filledBook();
    // Eleven characters fit the record's field but not the entry, which takes ten. The final 0
    // therefore exists only in the record, and collecting the shown text would lose it.
    book.BUYDATE = "spring 1990";
    display(book);
    EXPECT_EQ(text("?MOV:BUYDATE"), QString("spring 199")) << "cut to the entry's limit";
    EXPECT_TRUE(fields().collect(MOV));
    EXPECT_EQ(MOV.BUYDATE.text(), "spring 1990");
    // Once the user types, the text goes through the date picture like any other, and the foreign
    // text is replaced by the digits of a day number.
    typeOver("?MOV:BUYDATE", "4/1/1990");
    EXPECT_TRUE(fields().collect(MOV));
    EXPECT_EQ(MOV.BUYDATE.text(), dayDigits(1990, 4, 1));
}

// A text typed into a field, and what leaving the field makes of it: the entry's text and the
// record's field.
struct Typed {
    const char* label;
    QString typed;
    QString shownAfter;
    std::string stored; // text fields: the bytes; amounts: the plain number
};

// Labels not listed here fall through to TITLE, so a new case for another field needs its own
// branch or it is compared with the title.
std::string storedOf(const catalogue::BookRecord& MOV, const QString& label) {
    if (label == "?MOV:VALUE") {
        return MOV.VALUE.get()->toText();
    }
    if (label == "?MOV:BUYPRICE") {
        return MOV.BUYPRICE.get()->toText();
    }
    if (label == "?MOV:BUYDATE") {
        return MOV.BUYDATE.text();
    }
    if (label == "?MOV:AUTHOR") {
        return MOV.AUTHOR.text();
    }
    return MOV.TITLE.text();
}

TEST_F(EntryFields, LeavingAFieldReadsItsTextIntoTheRecordAndShowsItThroughThePicture) {
    ASSERT_TRUE(active);
    // The sign and the grouping comma may be left out when typing. An emptied amount stores zero
    // over the old 1234.50 and shows blank, and trailing blanks vanish from a title.
    const Typed cases[] = {
        {"?MOV:VALUE", "12.5", "$12.50", "12.50"},
        {"?MOV:VALUE", "", "", "0.00"},
        {"?MOV:BUYPRICE", "1000", "$1,000.00", "1000.00"},
        {"?MOV:BUYPRICE", "$0.5", "$0.50", "0.50"},
        {"?MOV:BUYDATE", "1/2/2026", "01/02/26", dayDigits(2026, 1, 2)},
        {"?MOV:BUYDATE", "12-31-1801", "12/31/01", dayDigits(1801, 12, 31)},
        {"?MOV:TITLE", QString::fromUtf8("Caf\u00e9 \u20ac"), QString::fromUtf8("Caf\u00e9 \u20ac"),
         "Caf\xe9 \x80"},
        {"?MOV:TITLE", "Emma   ", "Emma", "Emma"},
        {"?MOV:AUTHOR", QString::fromUtf8("Bront\u00eb"), QString::fromUtf8("Bront\u00eb"),
         "Bront\xeb"},
    };
    for (const Typed& typed : cases) {
        SCOPED_TRACE(std::string(typed.label) + " \"" + typed.typed.toStdString() + "\"");
        display(filledBook());
        typeOver(typed.label, typed.typed);
        pressTab();
        EXPECT_EQ(text(typed.label), typed.shownAfter);
        EXPECT_EQ(storedOf(MOV, typed.label), typed.stored);
        // Keeps the record as the Tab left it. 12-31-1801 is then shown as 12/31/01, whose
        // two-digit year would not read back as 1801, so a second reading in collect() would
        // change these bytes.
        const catalogue::BookRecord left = MOV;
        EXPECT_TRUE(fields().collect(MOV));
        EXPECT_TRUE(sameBytes(MOV, left)) << "collect read the field a second time";
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// A typed text the field refuses, and words of the reason.
struct Refused {
    const char* label;
    const char* typed;
    // Searched for inside the message, so a case can give a whole sentence or just the part that
    // matters.
    const char* reason;
};

// The cases sit close to the limits: 1.999 is refused and not rounded, 12/31/1800 is the day
// before the first date that can be kept, and 2023 has no 29 February.
const Refused kRefused[] = {
    {"?MOV:VALUE", "1.2.3", "\"1.2.3\" is not a number."},
    {"?MOV:VALUE", "100000", "does not fit in this field; the largest number it takes is"},
    {"?MOV:BUYPRICE", "1.999", "has more than 2 decimal places"},
    {"?MOV:BUYPRICE", "$5$", "is not a number"},
    {"?MOV:BUYDATE", "12/31/1800", "\"12/31/1800\" lies before 1801; such dates cannot be kept."},
    {"?MOV:BUYDATE", "2/29/2023", "\"2/29/2023\" is not a date of the calendar."},
    {"?MOV:BUYDATE", "1-2", "is not a date; type it as month/day/year."},
};

// Each case passes through three stages: the refusal on leaving the field, the same refusal from
// collect(), and Esc, after which collect() succeeds.
TEST_F(EntryFields, ARefusedTextIsToldStoresNothingAndKeepsTheFocus) {
    ASSERT_TRUE(active);
    for (const Refused& refused : kRefused) {
        const QString label = QString::fromLatin1(refused.label);
        SCOPED_TRACE(label.toStdString() + " \"" + refused.typed + "\"");
        display(filledBook());
        const QString before = text(label);
        // Emptied for every case, so the counts of one and two below belong to this text alone.
        boxes.clear();
        typeOver(label, refused.typed);
        pressTab();
        // pressTab() runs the event loop once; the rest of the refusal, with the focus coming back
        // to the field, may need further passes.
        settle();
        ASSERT_EQ(boxes.count(), 1u);
        const QString message = boxes.last().text;
        EXPECT_TRUE(message.contains(QString::fromLatin1(refused.reason))) << message.toStdString();
        EXPECT_EQ(boxes.last().icon, platform::MessageIcon::Warning);
        EXPECT_TRUE(message.contains("press Esc to put back")) << message.toStdString();
        EXPECT_TRUE(sameBytes(MOV, filledBook())) << "a refused text was stored";
        EXPECT_EQ(focused(), label) << "the field keeps the focus";
        EXPECT_EQ(text(label), QString::fromLatin1(refused.typed));
        // The whole refused text is selected, so the next key the user types replaces it.
        EXPECT_EQ(edit(label)->selectedText(), QString::fromLatin1(refused.typed));

        // The save that comes later meets the same refusal and says it again.
        EXPECT_FALSE(fields().collect(MOV));
        EXPECT_EQ(boxes.count(), 2u);
        EXPECT_TRUE(sameBytes(MOV, filledBook()));

        // Esc puts the previous value back, and then nothing stands in the way.
        QTest::keyClick(control(label), Qt::Key_Escape);
        EXPECT_EQ(text(label), before);
        EXPECT_TRUE(fields().collect(MOV));
        EXPECT_TRUE(sameBytes(MOV, filledBook()));
        EXPECT_EQ(boxes.count(), 2u);
    }
}

TEST_F(EntryFields, EscPutsBackWhatTheFieldHeld) {
    ASSERT_TRUE(active);
    display(filledBook());
    typeOver("?MOV:BUYDATE", "99/99/99");
    pressTab();
    settle();
    ASSERT_EQ(boxes.count(), 1u);
    QTest::keyClick(control("?MOV:BUYDATE"), Qt::Key_Escape);
    EXPECT_EQ(text("?MOV:BUYDATE"), QString("03/09/19"));
    EXPECT_TRUE(fields().collect(MOV));
    EXPECT_TRUE(sameBytes(MOV, filledBook()));
    // After Esc the field counts as unchanged. Leaving it must raise no second box, which is why
    // the count stays at one.
    pressTab();
    settle();
    EXPECT_EQ(boxes.count(), 1u);
}

// collect() is called while the cursor is still in the field, so the refusal here comes from
// collecting and not from a Tab. The message must open with the caption the user sees, not with
// the control's label.
TEST_F(EntryFields, NameTheFieldByItsCaptionInTheRefusal) {
    ASSERT_TRUE(active);
    display(filledBook());
    typeOver("?MOV:BUYPRICE", "1.2.3");
    EXPECT_FALSE(fields().collect(MOV));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().text.startsWith("Buy Price: \"1.2.3\" is not a number."))
        << boxes.last().text.toStdString();
    EXPECT_EQ(boxes.last().caption, window.windowTitle());
}

TEST_F(EntryFields, CollectIsAllOrNothing) {
    ASSERT_TRUE(active);
    fields().bind(nullptr); // nothing is stored on leaving a field
    display(filledBook());
    typeOver("?MOV:TITLE", "Persuasion");
    typeOver("?MOV:VALUE", "3");
    typeOver("?MOV:BUYDATE", "2/30/2020");
    settle();
    EXPECT_TRUE(sameBytes(MOV, filledBook())) << "an unbound field stored on leaving";
    EXPECT_EQ(boxes.count(), 0u) << "only the date is refused, when it is left or collected";
    // The date is the last field in order. A collect() that wrote as it went would already have
    // stored the valid title and amount when it met 2/30/2020.
    EXPECT_FALSE(fields().collect(MOV));
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(sameBytes(MOV, filledBook())) << "the title went in although the date failed";
    EXPECT_EQ(focused(), QString("?MOV:BUYDATE"));

    // Only the date is typed again; the title and the amount still wait in their entries from
    // before the refusal and go in with it.
    typeOver("?MOV:BUYDATE", "2/28/2020");
    EXPECT_TRUE(fields().collect(MOV));
    EXPECT_EQ(MOV.TITLE.text(), "Persuasion");
    EXPECT_EQ(MOV.VALUE.get()->toText(), "3.00");
    EXPECT_EQ(MOV.BUYDATE.text(), dayDigits(2020, 2, 28));
    // Collecting also shows the accepted text through its picture, turning the typed 3 into $3.00.
    EXPECT_EQ(text("?MOV:VALUE"), QString("$3.00"));
}

TEST_F(EntryFields, LeavingForTheListAndTheSaveItStartsTellOneRefusal) {
    ASSERT_TRUE(active);
    display(filledBook());
    typeOver("?MOV:BUYDATE", "13/13/13");
    // The click on the list moves the focus; the row change it causes saves at once.
    QTest::mouseClick(window.list()->viewport(), Qt::LeftButton);
    // Called without settle() first, because the reading of the field just left may still be
    // queued. Whichever of the two meets the bad date first tells it, and the other must stay
    // silent.
    EXPECT_FALSE(fields().collect(MOV));
    settle();
    EXPECT_EQ(boxes.count(), 1u);
    // The focus went to the list with the click and has to come back to the refused entry.
    EXPECT_EQ(focused(), QString("?MOV:BUYDATE"));
    EXPECT_TRUE(sameBytes(MOV, filledBook()));
    // A later save is another action: it is told again.
    EXPECT_FALSE(fields().collect(MOV));
    EXPECT_EQ(boxes.count(), 2u);
}

TEST_F(EntryFields, ACharacterWindows1252CannotHoldIsRefusedAsItIsTyped) {
    ASSERT_TRUE(active);
    display(filledBook());
    typeOver("?MOV:AUTHOR", QString::fromUtf8("Lu \u8fc5"));
    settle();
    // The character is dropped at the key press, before the field is left, and the text before it
    // stays. The blank after Lu is still in the entry but is trimmed when stored.
    EXPECT_EQ(text("?MOV:AUTHOR"), QString("Lu "));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().text.contains("U+8FC5")) << boxes.last().text.toStdString();
    EXPECT_TRUE(fields().collect(MOV));
    EXPECT_EQ(MOV.AUTHOR.text(), "Lu");
}

TEST_F(EntryFields, ShowDropsWhatWasTypedAndNotRead) {
    ASSERT_TRUE(active);
    // With no record bound, the typed title lives only in its entry, so nothing but the second
    // display() decides what becomes of it.
    fields().bind(nullptr);
    display(filledBook());
    typeOver("?MOV:TITLE", "Typed but dropped");
    display(filledBook());
    EXPECT_EQ(text("?MOV:TITLE"), QString("Pride and Prejudice"));
    EXPECT_TRUE(fields().collect(MOV));
    EXPECT_TRUE(sameBytes(MOV, filledBook()));
}

TEST_F(EntryFields, TakeNoMoreCharactersThanTheRecordHolds) {
    ASSERT_TRUE(active);
    // In the order of kEntries. Text entries take as many characters as their field has bytes; the
    // two amounts and the date take ten, enough for $99,999.99 or 12/31/2026.
    const int limits[] = {100, 80, 80, 15, 80, 25, 80, 10, 50, 50, 50, 50, 80, 50, 80, 10, 10, 10};
    for (qsizetype i = 0; i < kEntries.size(); ++i) {
        EXPECT_EQ(edit(kEntries[i])->maxLength(), limits[i]) << kEntries[i].toStdString();
    }
    // The entries must start empty, since text already there would use up part of the limit.
    display(catalogue::BookRecord());
    QTest::mouseClick(edit("?MOV:TITLE"), Qt::LeftButton);
    // The last five of the 105 characters are dropped without a refusal, leaving exactly 100 to
    // store.
    QTest::keyClicks(control("?MOV:TITLE"), QString(105, u'w'));
    QTest::mouseClick(edit("?MOV:RATING"), Qt::LeftButton);
    QTest::keyClicks(control("?MOV:RATING"), QString("12345678901"));
    EXPECT_TRUE(fields().collect(MOV));
    EXPECT_EQ(MOV.TITLE.text(), std::string(100, 'w'));
    EXPECT_EQ(MOV.RATING.text(), "1234567890");
}

TEST_F(EntryFields, SignalTheBeginningOfAnEditOnFocusAndOnTyping) {
    ASSERT_TRUE(active);
    // The namespace prefix is needed because plain EntryFields means the fixture in this file.
    QSignalSpy begun(&fields(), &editing::EntryFields::editBegun);
    display(filledBook());
    EXPECT_EQ(begun.count(), 0) << "showing a book is no edit";
    QTest::mouseClick(edit("?MOV:TITLE"), Qt::LeftButton);
    EXPECT_EQ(begun.count(), 1) << "a click into a field";
    QTest::keyClicks(control("?MOV:TITLE"), "abc");
    EXPECT_EQ(begun.count(), 1) << "typing after the focus came says nothing more";
    pressTab();
    EXPECT_EQ(begun.count(), 2) << "Tab into the next field";
    // The book is shown again (after a save, say) while the focus stays: typing begins anew.
    display(filledBook());
    // No focus change happens here. show() has ended the earlier edit, so the first key alone must
    // give the signal again.
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(begun.count(), 3);
    // Choosing from the drop list is typing too.
    display(filledBook());
    auto* authors = qobject_cast<QComboBox*>(control("?MOV:AUTHOR"));
    authors->addItems({"Anne Brontë", "Jane Austen"});
    // Filling an empty combination can select its first item and change the text, so the book is
    // shown again before counting.
    display(filledBook());
    authors->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(begun.count(), 4);
    display(filledBook());
    // No character is typed; the arrow key changes the choice and must count as the beginning of
    // an edit.
    QTest::keyClick(authors, Qt::Key_Down);
    EXPECT_EQ(begun.count(), 5);
    // The window losing and getting back the activation is no edit.
    QWidget other;
    other.show();
    other.activateWindow();
    // Without really losing the activation, the checks below would pass without testing anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(focused(), QString("?MOV:AUTHOR"));
    // The author entry does receive the focus again when the window is reactivated, but the user
    // did not enter it, so the count must not move.
    EXPECT_EQ(begun.count(), 5);
}

} // namespace
} // namespace shv::mainwindow::editing::test
