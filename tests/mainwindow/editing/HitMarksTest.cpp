// The find's hit marks in the entry fields: drawn on the right characters, the last one
// focused and selected, gone when the text or the book changes.
#include "mainwindow/editing/HitMarks.h"

#include "EntryFieldsFixture.h"
#include "catalogue/RecordFind.h"

#include <QImage>
#include <QListView>

namespace shv::mainwindow::editing::test {
namespace {

using HitMarks = EntryFieldsFixture;

// The characters of an entry drawn on the mark's background: the cursor positions at the
// first and last column painted in that colour, or {-1, -1} when no column is.
std::pair<int, int> markedCharacters(QLineEdit* entry) {
    const QImage image = entry->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == markBackground()) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    if (first < 0) {
        return {-1, -1};
    }
    const int middle = entry->height() / 2;
    return {entry->cursorPositionAt(QPoint(static_cast<int>(first / ratio), middle)),
            entry->cursorPositionAt(QPoint(static_cast<int>((last + 1) / ratio), middle))};
}

catalogue::BookRecord marshBook() {
    catalogue::BookRecord book = filledBook();
    book.TITLE = "Marsh tales"; // the title is never marked
    book.AUTHOR = "Ann Marsh";
    book.LOCATION = "Marsh room";
    book.LENGTH = "marsh"; // nor is the length, which the find does not mark
    book.PUBLISHER = "Harsh & Marsh";
    return book;
}

TEST_F(HitMarks, MarkTheFoundTextAndLeaveTheLastFieldFocusedWithItSelected) {
    ASSERT_TRUE(active);
    display(marshBook());
    window.list()->setFocus();
    const auto marks = catalogue::findMarks(MOV, "arsh", false);
    fields().showMarks(marks);
    EXPECT_EQ(markedCharacters(edit("?MOV:AUTHOR")), std::make_pair(5, 9));
    EXPECT_EQ(markedCharacters(edit("?MOV:LOCATION")), std::make_pair(1, 5));
    for (const char* label : {"?MOV:TITLE", "?MOV:LENGTH", "?MOV:CATEGORY", "?MOV:EDITION"}) {
        EXPECT_EQ(markedCharacters(edit(label)), std::make_pair(-1, -1)) << label;
    }
    // The publisher is the last marked field: the first "arsh" of it is selected.
    EXPECT_EQ(focused(), QString("?MOV:PUBLISHER"));
    EXPECT_EQ(edit("?MOV:PUBLISHER")->selectionStart(), 1);
    EXPECT_EQ(edit("?MOV:PUBLISHER")->selectedText(), QString("arsh"));
}

TEST_F(HitMarks, MarkingIsNoEditAndCanLeaveTheFocusWhereItIs) {
    ASSERT_TRUE(active);
    QSignalSpy begun(&fields(), &editing::EntryFields::editBegun);
    display(marshBook());
    window.list()->setFocus();
    fields().showMarks(catalogue::findMarks(MOV, "arsh", false), false);
    EXPECT_EQ(focused(), QString("?REELLIST"));
    EXPECT_EQ(markedCharacters(edit("?MOV:PUBLISHER")), std::make_pair(1, 5));
    fields().showMarks(catalogue::findMarks(MOV, "arsh", false));
    EXPECT_EQ(focused(), QString("?MOV:PUBLISHER"));
    EXPECT_EQ(begun.count(), 0);
    EXPECT_TRUE(fields().collect(MOV));
    EXPECT_TRUE(sameBytes(MOV, marshBook()));
}

TEST_F(HitMarks, MarkAnAmountWhereItsDigitsStandInTheShownText) {
    ASSERT_TRUE(active);
    display(marshBook()); // the value 1234.50 shows as $1,234.50
    for (const auto& [found, characters] :
         {std::pair{"234", std::make_pair(3, 6)}, std::pair{"1234", std::make_pair(1, 6)},
          std::pair{"4.5", std::make_pair(5, 8)}}) {
        SCOPED_TRACE(found);
        fields().showMarks(catalogue::findMarks(MOV, found, false), false);
        EXPECT_EQ(markedCharacters(edit("?MOV:VALUE")), characters);
    }
}

TEST_F(HitMarks, TypingIntoAMarkedFieldOrShowingAnotherBookRemovesTheMarks) {
    ASSERT_TRUE(active);
    display(marshBook());
    fields().showMarks(catalogue::findMarks(MOV, "arsh", false), false);
    QTest::mouseClick(edit("?MOV:AUTHOR"), Qt::LeftButton);
    QTest::keyClick(control("?MOV:AUTHOR"), Qt::Key_End);
    QTest::keyClicks(control("?MOV:AUTHOR"), "all");
    EXPECT_EQ(markedCharacters(edit("?MOV:AUTHOR")), std::make_pair(-1, -1));
    EXPECT_EQ(markedCharacters(edit("?MOV:LOCATION")), std::make_pair(1, 5));
    display(marshBook());
    EXPECT_EQ(markedCharacters(edit("?MOV:LOCATION")), std::make_pair(-1, -1));
}

TEST(AmountMarkRange, FollowsTheDigitsOfTheShortestFormIntoTheShownText) {
    struct Case {
        const char* shown;
        MarkRange plain;
        std::optional<MarkRange> expected;
    };
    const Case cases[] = {
        {"$12.50", {0, 4}, MarkRange{1, 4}},    // 12.5
        {"$1,234.50", {0, 2}, MarkRange{1, 3}}, // 12 spans the comma
        {"$1,234.50", {5, 1}, MarkRange{7, 1}}, // the 5 after the point
        {"-$3.00", {0, 2}, MarkRange{0, 3}},    // -3
        {"$0.05", {2, 2}, MarkRange{3, 2}},     // 0.05: "05"
        {"$12.50", {3, 2}, std::nullopt},       // beyond "12.5"
        {"", {0, 1}, std::nullopt},             // zero shows blank
        {"$12.50", {0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(amountMarkRange(QString::fromLatin1(c.shown), c.plain), c.expected);
    }
}

} // namespace
} // namespace shv::mainwindow::editing::test
