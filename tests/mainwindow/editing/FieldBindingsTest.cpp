// The binding of each entry field to its field of the book record: what the layout's pictures
// let through, and what storing typed text puts into the record or refuses.
#include "mainwindow/editing/FieldBindings.h"

#include "catalogue/DayNumber.h"
#include "mainwindow/layout/MainWindowLayout.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace shv::mainwindow::editing {
namespace {

// Checks the field bindings on plain book records, without a window. A binding gives an entry's
// label and the offset, size and type of its field; bindingPicture() turns the layout's picture
// text into one the field can use, storeValue() reads typed text into the record through it, and
// shownValue() turns the stored field back into text. Tests look up a field by label, take its
// picture from the real layout through pictureOf(), and compare whole records with memcmp, so that
// a write outside the field is noticed.
const FieldBinding& binding(QStringView label) {
    for (const FieldBinding& field : fieldBindings()) {
        if (field.label == label) {
            return field;
        }
    }
    // ADD_FAILURE marks the test as failed but does not end it. A reference must still be
    // returned, so the first binding stands in and later checks may fail as a consequence.
    ADD_FAILURE() << "no binding " << label.toString().toStdString();
    return fieldBindings().front();
}

QString layoutPicture(const QString& label) {
    for (const platform::ControlDeclaration& declared : mainWindowControlDeclarations()) {
        if (declared.label == label) {
            return declared.picture;
        }
    }
    // A label the layout does not declare gives an empty picture text, which bindingPicture()
    // answers with the field's own picture; the lookup itself reports no failure.
    return {};
}

// Takes the picture from the layout's declarations and not from a copy in the test, so a changed
// picture there is tested here too.
catalogue::Picture pictureOf(const FieldBinding& field) {
    return bindingPicture(field, layoutPicture(field.label));
}

// What a field holds: the stored bytes of a text without their trailing blanks, an amount as
// its plain decimal text.
std::string storedText(const FieldBinding& field, const catalogue::BookRecord& book) {
    // Reads the raw record bytes at the binding's offset, which makes the check independent of
    // shownValue() and tests the offset itself.
    const auto* start = catalogue::recordBytes(book).data() + field.offset;
    if (field.type == FieldType::Amount) {
        catalogue::Decimal72 amount;
        // The bytes are copied into a decimal of its own, since the field's place in the record is
        // only known as a byte offset.
        std::memcpy(amount.bytes.data(), start, amount.bytes.size());
        return amount.get()->toText();
    }
    // The size has to be passed because a record field is padded with blanks and has no
    // terminating zero.
    std::string bytes(reinterpret_cast<const char*>(start), field.size);
    // For "Emma" the last non-blank is at index 3, so four characters remain. For an all-blank
    // field the search returns npos, and adding 1 wraps it to 0, which gives an empty string.
    return bytes.substr(0, bytes.find_last_not_of(' ') + 1);
}

// The purchase date is a text field holding a day number in decimal digits; 1 January 1801, for
// instance, is stored as "4".
std::string dayDigits(int year, int month, int day) {
    return std::to_string(catalogue::dayNumber(year, month, day).value());
}

// A book whose every bound field holds something, so a refusal that touched any byte shows.
catalogue::BookRecord filledBook() {
    catalogue::BookRecord book;
    book.TITLE = "Emma";
    book.CATEGORY = "Fiction";
    book.AUTHOR = "Jane Austen";
    book.REVIEW = "good";
    book.LOCATION = "Shelf 2";
    book.LENGTH = "474 pages";
    book.EDITION = "First";
    (void)book.VALUE.set(catalogue::Decimal::parse("25.00").value());
    book.ISBN = "978-0";
    book.COPYDATE = "1815";
    book.PRINTDATE = "1816";
    book.CUSTOM1 = "one";
    book.PUBLISHER = "John Murray";
    book.CUSTOM2 = "two";
    book.CONDITION = "worn";
    (void)book.BUYPRICE.set(catalogue::Decimal::parse("3.50").value());
    book.RATING = "5";
    book.BUYDATE = dayDigits(2020, 5, 17);
    return book;
}

TEST(FieldBindings, BindTheEighteenEntriesInFieldNumberOrder) {
    QStringList labels;
    for (const FieldBinding& field : fieldBindings()) {
        labels << field.label;
    }
    // The comparison is sensitive to order, so two swapped bindings fail. The outer parentheses
    // keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(labels, (QStringList{"?MOV:TITLE", "?MOV:CATEGORY", "?MOV:AUTHOR", "?MOV:REVIEW",
                                   "?MOV:LOCATION", "?MOV:LENGTH", "?MOV:EDITION", "?MOV:VALUE",
                                   "?MOV:ISBN", "?MOV:COPYDATE", "?MOV:PRINTDATE", "?MOV:CUSTOM1",
                                   "?MOV:PUBLISHER", "?MOV:CUSTOM2", "?MOV:CONDITION",
                                   "?MOV:BUYPRICE", "?MOV:RATING", "?MOV:BUYDATE"}));
}

TEST(FieldBindings, InputLimitsFollowTheFieldSizes) {
    struct Limit {
        const char* label;
        std::size_t fieldSize;
        int inputLimit;
    };
    // Size and limit are equal for plain text. They part where the shown form differs from the
    // stored one: an amount has 4 bytes but takes 10 characters, and the date has 20 bytes but
    // takes only 10.
    const Limit limits[] = {
        {"?MOV:TITLE", 100, 100},   {"?MOV:CATEGORY", 80, 80},  {"?MOV:AUTHOR", 80, 80},
        {"?MOV:REVIEW", 15, 15},    {"?MOV:LOCATION", 80, 80},  {"?MOV:LENGTH", 25, 25},
        {"?MOV:EDITION", 80, 80},   {"?MOV:VALUE", 4, 10},      {"?MOV:ISBN", 50, 50},
        {"?MOV:COPYDATE", 50, 50},  {"?MOV:PRINTDATE", 50, 50}, {"?MOV:CUSTOM1", 50, 50},
        {"?MOV:PUBLISHER", 80, 80}, {"?MOV:CUSTOM2", 50, 50},   {"?MOV:CONDITION", 80, 80},
        {"?MOV:BUYPRICE", 4, 10},   {"?MOV:RATING", 10, 10},    {"?MOV:BUYDATE", 20, 10},
    };
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.label);
        const FieldBinding& field = binding(QString::fromLatin1(limit.label));
        EXPECT_EQ(field.size, limit.fieldSize);
        EXPECT_EQ(bindingInputLimit(field, pictureOf(field)), limit.inputLimit);
    }
}

// The picture allows 40 characters and the field 10, so the smaller number must win. Eleven
// characters would pass the picture, yet storing them is refused as a whole and not cut to ten.
TEST(FieldBindings, ATextPictureWiderThanItsFieldIsCutToTheField) {
    const FieldBinding& rating = binding(u"?MOV:RATING");
    const catalogue::Picture wide = bindingPicture(rating, QStringLiteral("s40"));
    EXPECT_EQ(bindingInputLimit(rating, wide), 10);
    catalogue::BookRecord book;
    EXPECT_FALSE(storeValue(rating, wide, QString(11, u'x'), book).ok());
    EXPECT_TRUE(book.RATING.isBlank());
}

// A picture is used only if its kind suits the field: a text picture on an amount, no picture on
// the date and a date picture on the title are each replaced by the field's own kind.
TEST(FieldBindings, AMissingOrUnsuitablePictureFallsBackToTheFieldsOwn) {
    EXPECT_TRUE(std::holds_alternative<catalogue::NumberPicture>(
        bindingPicture(binding(u"?MOV:VALUE"), QStringLiteral("s20"))));
    EXPECT_TRUE(std::holds_alternative<catalogue::DatePicture>(
        bindingPicture(binding(u"?MOV:BUYDATE"), QString())));
    const auto title = bindingPicture(binding(u"?MOV:TITLE"), QStringLiteral("d1"));
    // Must be an ASSERT, because std::get throws when the variant holds another kind of picture.
    ASSERT_TRUE(std::holds_alternative<catalogue::TextPicture>(title));
    // The replacement picture is as wide as the title's 100 bytes, so falling back does not
    // shorten what can be typed.
    EXPECT_EQ(std::get<catalogue::TextPicture>(title).width, 100u);
}

// One typed text and what it becomes: the field's stored text, or a refusal whose message
// holds `refusal`.
struct TypedCase {
    const char* label;
    QString typed;
    std::string stored;
    // Left null, it marks a text that must be accepted; when it is set, the stored value of the
    // case is not looked at.
    const char* refusal = nullptr;
};

TEST(FieldBindings, TypedTextIsStoredThroughThePictureOrRefusedLeavingTheBookAsItWas) {
    // The meaning of a two-digit year shifts with the current year, so the expected date for
    // 3/4/05 is computed from it and not written down.
    const int thisYear = catalogue::currentYear();
    // A comma must separate groups of three digits, so 1,234.50 passes and 12,34 does not. U+1F600
    // takes two QChars, yet the message must name the one code point. The superscript two is not
    // accepted as a digit. In the expected Windows-1252 text the literal is split after \x80,
    // because the 5 that follows would otherwise be read as part of the hex escape.
    const TypedCase cases[] = {
        // Text: Windows-1252 bytes, at most the field's size.
        {"?MOV:TITLE", "Emma", "Emma"},
        {"?MOV:TITLE", QString::fromUtf8("Caf\u00e9 \u20ac5 \u2013 na\u00efve"),
         "Caf\xe9 \x80"
         "5 \x96 na\xefve"},
        {"?MOV:TITLE", QString(100, u'x'), std::string(100, 'x')},
        {"?MOV:TITLE", QString(101, u'x'), {}, "longer than 100 characters"},
        {"?MOV:REVIEW", QString(16, u'y'), {}, "longer than 15 characters"},
        {"?MOV:AUTHOR", QString::fromUtf8("\u4e2d\u6587"), {}, "U+4E2D"},
        {"?MOV:ISBN", QString::fromUtf8("\U0001F600"), {}, "U+1F600"},
        {"?MOV:LOCATION", "", ""},
        // Amounts through N$9.2B.
        {"?MOV:VALUE", "12.5", "12.50"},
        {"?MOV:VALUE", "$1,234.50", "1234.50"},
        {"?MOV:VALUE", " 99,999.99 ", "99999.99"},
        {"?MOV:VALUE", "", "0.00"},
        {"?MOV:VALUE", "100000", {}, "does not fit"},
        {"?MOV:VALUE", "1.234", {}, "more than 2 decimal places"},
        {"?MOV:VALUE", "1.2.3", {}, "is not a number"},
        {"?MOV:VALUE", "12,34", {}, "is not a number"},
        {"?MOV:BUYPRICE", "-5", "-5.00"},
        {"?MOV:BUYPRICE", "-$5.10", "-5.10"},
        {"?MOV:BUYPRICE", "$$5", {}, "is not a number"},
        {"?MOV:BUYPRICE", QString::fromUtf8("\u20ac5"), {}, "is not a number"},
        {"?MOV:BUYPRICE", QString::fromUtf8("\u4e00"), {}, "U+4E00"},
        // The text date: a day number's digits; d1 reads month/day/year.
        {"?MOV:BUYDATE", "1/2/2026", dayDigits(2026, 1, 2)},
        {"?MOV:BUYDATE", "12-31-1999", dayDigits(1999, 12, 31)},
        {"?MOV:BUYDATE", "3/4/05", dayDigits(catalogue::windowedYear(5, thisYear), 3, 4)},
        {"?MOV:BUYDATE", "1/1/1801", "4"},
        {"?MOV:BUYDATE", "12/31/1800", {}, "lies before 1801"},
        {"?MOV:BUYDATE", "2/30/2021", {}, "is not a date of the calendar"},
        {"?MOV:BUYDATE", "13/1/2020", {}, "is not a date of the calendar"},
        {"?MOV:BUYDATE", "1/2", {}, "is not a date"},
        {"?MOV:BUYDATE", "", ""},
        {"?MOV:BUYDATE", QString::fromUtf8("1/2/20\u00b2"), {}, "is not a date"},
    };
    for (const TypedCase& typed : cases) {
        SCOPED_TRACE(std::string(typed.label) + " \"" + typed.typed.toStdString() + "\"");
        const FieldBinding& field = binding(QString::fromLatin1(typed.label));
        const catalogue::BookRecord before = filledBook();
        // A full copy of the filled book, kept beside the original so that any changed byte can be
        // found afterwards.
        catalogue::BookRecord book = before;
        const catalogue::Outcome outcome = storeValue(field, pictureOf(field), typed.typed, book);
        if (typed.refusal != nullptr) {
            EXPECT_FALSE(outcome.ok());
            EXPECT_NE(outcome.message().find(typed.refusal), std::string::npos)
                << outcome.message();
            // Compares the whole record, the target field included: a refused text must not leave
            // even a partly written or blanked field.
            EXPECT_EQ(std::memcmp(&book, &before, sizeof book), 0) << "a refusal stored something";
            continue;
        }
        // An ASSERT ends the whole test, so the remaining cases do not run after a text is wrongly
        // refused.
        ASSERT_TRUE(outcome.ok()) << outcome.message();
        EXPECT_EQ(storedText(field, book), typed.stored);
        // Nothing beside the field changed.
        catalogue::BookRecord others = book;
        // Puts the field's old bytes back into the copy. Any difference that is left must then lie
        // outside the field.
        std::memcpy(catalogue::recordBytes(others).data() + field.offset,
                    catalogue::recordBytes(before).data() + field.offset, field.size);
        EXPECT_EQ(std::memcmp(&others, &before, sizeof others), 0);
    }
}

// Stores each shown text over the value it came from and expects identical bytes. This works
// because the filled book holds only values its pictures can read back; the year 2020, shown as
// 20, is read as 2020 again.
TEST(FieldBindings, EveryFieldShowsWhatItStoresBackThroughItsPicture) {
    const catalogue::BookRecord book = filledBook();
    for (const FieldBinding& field : fieldBindings()) {
        SCOPED_TRACE(field.label.toStdString());
        const catalogue::Picture picture = pictureOf(field);
        const QString shown = shownValue(field, picture, book);
        catalogue::BookRecord again = book;
        ASSERT_TRUE(storeValue(field, picture, shown, again).ok());
        EXPECT_EQ(std::memcmp(&again, &book, sizeof again), 0) << shown.toStdString();
    }
    // The loop alone would miss showing and storing being wrong in matching ways, so two shown
    // texts are also checked literally.
    EXPECT_EQ(shownValue(binding(u"?MOV:VALUE"), pictureOf(binding(u"?MOV:VALUE")), book),
              QString("$25.00"));
    EXPECT_EQ(shownValue(binding(u"?MOV:BUYDATE"), pictureOf(binding(u"?MOV:BUYDATE")), book),
              QString("05/17/20"));
}

// Starts from a cleared book and fills three fields; the purchase price is left at zero for the
// last check.
TEST(FieldBindings, ShownValuesOfUnusualStoredFields) {
    catalogue::BookRecord book;
    // The bytes 0xE9 and 0x80 are the e with acute accent and the euro sign in Windows-1252, so
    // the shown text must be converted from that code page.
    book.TITLE = "Caf\xe9 \x80";
    book.BUYDATE = "not a date";
    (void)book.VALUE.set(catalogue::Decimal::parse("-7.25").value());
    EXPECT_EQ(shownValue(binding(u"?MOV:TITLE"), pictureOf(binding(u"?MOV:TITLE")), book),
              QString::fromUtf8("Caf\u00e9 \u20ac"));
    // Text another program put into a date field is shown as it stands.
    EXPECT_EQ(shownValue(binding(u"?MOV:BUYDATE"), pictureOf(binding(u"?MOV:BUYDATE")), book),
              QString("not a date"));
    // The minus sign goes before the currency sign, the same order in which -$5.10 is accepted
    // when typed.
    EXPECT_EQ(shownValue(binding(u"?MOV:VALUE"), pictureOf(binding(u"?MOV:VALUE")), book),
              QString("-$7.25"));
    // Zero is blank.
    EXPECT_EQ(shownValue(binding(u"?MOV:BUYPRICE"), pictureOf(binding(u"?MOV:BUYPRICE")), book),
              QString());
}

} // namespace
} // namespace shv::mainwindow::editing
