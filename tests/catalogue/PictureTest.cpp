/*
 * Checks how picture texts such as "N$9.2B" control what is shown for a value and what may be
 * typed. Each test turns a picture text into a picture object, passes it to the format and parse
 * functions and compares the outcome with a table of expected texts, values or refusals.
 * Formatting always yields text, while parsing yields a result whose ok() has to be asked before
 * value() is read. Two tests join both directions: a value is formatted, the shown text is parsed,
 * and the first value must come back.
 */
#include "catalogue/Picture.h"

#include "catalogue/DayNumber.h"

#include <gtest/gtest.h>
#include <vector>

namespace shv::catalogue {
namespace {

// Fixed so that two-digit years resolve the same way whenever the tests run. The 46 and 47 rows of
// the parse table depend on it, since 2026 + 20 = 2046.
constexpr int kReferenceYear = 2026;

// For valid picture texts only; a refusal is reported with the text and the parser's message, so
// that the table row at fault can be found.
NumberPicture number(std::string_view pictureText) {
    const auto picture = numberPicture(pictureText);
    EXPECT_TRUE(picture.ok()) << pictureText << ": " << picture.message();
    return picture.value();
}

Decimal dec(std::string_view text) {
    return Decimal::parse(text).value();
}

// The date must exist in the calendar, since value() is taken without asking ok().
std::int32_t day(int year, int month, int dayOfMonth) {
    return dayNumber(year, month, dayOfMonth).value();
}

TEST(PictureSpecTest, ReadsTheLayoutsPictures) {
    const NumberPicture amount = number("N$9.2B");
    EXPECT_EQ(amount.width, 9);
    EXPECT_EQ(amount.places, 2);
    EXPECT_TRUE(amount.separators);
    EXPECT_TRUE(amount.currency);
    EXPECT_TRUE(amount.blankWhenZero);
    // A currency picture allows negative amounts without a minus in its text, while a plain one
    // needs it: n5 refuses them, N-6 takes them.
    EXPECT_TRUE(amount.negativeAllowed);

    const NumberPicture pages = number("n5");
    EXPECT_EQ(pages.width, 5);
    EXPECT_EQ(pages.places, 0);
    EXPECT_FALSE(pages.separators);
    EXPECT_FALSE(pages.currency);
    EXPECT_FALSE(pages.blankWhenZero);
    EXPECT_FALSE(pages.negativeAllowed);
    EXPECT_TRUE(number("N-6").negativeAllowed);
    // The leading @ is optional, and the case of the letter matters: N groups the digits with
    // commas, n does not.
    EXPECT_TRUE(number("@N3").separators);

    EXPECT_EQ(textPicture("s80").value().width, 80u);
    EXPECT_EQ(textPicture("@s45").value().width, 45u);
    EXPECT_TRUE(datePicture("d1").ok());
    EXPECT_TRUE(std::holds_alternative<DatePicture>(parsePicture("@d1").value()));

    // Near misses of valid pictures: no width, a zero width, an unknown letter or something left
    // over at the end. N9.8 leaves no column for a digit before the point, as 9 less 8 places and
    // the point is 0.
    for (const char* bad : {"", "@", "x5", "s", "s0", "s5x", "d2", "d", "n", "N0", "N9.8",
                            "N$9.2BX", "n5.", "N$", "n-"}) {
        const auto picture = parsePicture(bad);
        EXPECT_FALSE(picture.ok()) << bad;
        EXPECT_FALSE(picture.message().empty()) << bad;
    }
    EXPECT_FALSE(textPicture("n5").ok()) << "a number picture is not a text picture";
    EXPECT_FALSE(numberPicture("d1").ok());
}

TEST(TextPictureTest, ShowsAndTakesAtMostItsWidth) {
    const TextPicture s5 = textPicture("s5").value();
    // Formatting cuts a long text to the width, but parsing refuses one, so typed characters are
    // not lost silently.
    EXPECT_EQ(formatText(s5, "Hello World"), "Hello");
    EXPECT_EQ(formatText(s5, "Hi      "), "Hi");
    EXPECT_EQ(formatText(s5, ""), "");
    EXPECT_EQ(parseText(s5, "Hello").value(), "Hello");
    const auto tooLong = parseText(s5, "Hello!");
    EXPECT_FALSE(tooLong.ok());
    EXPECT_NE(tooLong.message().find("5 characters"), std::string::npos);
}

struct DateFormatCase {
    std::int32_t day;
    const char* shown;
};

TEST(DatePictureTest, FormatsMonthDayTwoDigitYear) {
    const DatePicture d1;
    // Day numbers outside the calendar give an empty text instead of an error. Day 4 is January 1,
    // 1801, yet it is shown as 01/01/01, just as the same day of 2001 would be: the century is
    // lost in the shown text.
    const std::vector<DateFormatCase> cases = {
        {4, "01/01/01"},
        {day(2024, 2, 29), "02/29/24"},
        {day(1999, 12, 31), "12/31/99"},
        {day(2000, 1, 5), "01/05/00"},
        {0, ""},
        {-5, ""},
        {kLastDayNumber + 1, ""},
    };
    for (const DateFormatCase& c : cases) {
        EXPECT_EQ(formatDate(d1, c.day), c.shown) << c.day;
    }
}

struct DateParseCase {
    const char* typed;
    // Zero cannot mark a refusal, because it is the valid result for a blank entry.
    std::int32_t day; // -1: refused
};

TEST(DatePictureTest, ParsesTypedDatesAndRefusesTheRest) {
    const DatePicture d1;
    // One or two year digits go through the window around the reference year, so "9" gives 2009;
    // four digits are taken as they stand and three are refused. 2/29/1900 fails because 1900 was
    // not a leap year, and 12/31/1800 because it lies one day before the earliest date accepted
    // here.
    const std::vector<DateParseCase> cases = {
        {"2/29/24", day(2024, 2, 29)},
        {"02/29/2024", day(2024, 2, 29)},
        {" 3/4/99 ", day(1999, 3, 4)},
        {"1/1/01", day(2001, 1, 1)},
        {"1/1/46", day(2046, 1, 1)}, // up to 20 years ahead
        {"1/1/47", day(1947, 1, 1)}, // otherwise the century before
        {"12/31/9", day(2009, 12, 31)},
        {"01-05-1801", day(1801, 1, 5)},
        {"1/1/1801", 4},
        {"12/31/9999", kLastDayNumber},
        {"", 0},
        {"   ", 0},
        {"2/29/1900", -1},
        {"2/30/2001", -1},
        {"13/1/01", -1},
        {"0/1/01", -1},
        {"1/0/01", -1},
        {"12/31/1800", -1},
        {"1/1/123", -1},
        {"1/1/10000", -1},
        {"123/1/01", -1},
        {"1/1", -1},
        {"1//01", -1},
        {"1/1/01/1", -1},
        {"Jan 1 2001", -1},
        {"1/1/01x", -1},
        {"-1/1/01", -1},
    };
    for (const DateParseCase& c : cases) {
        const auto parsed = parseDate(d1, c.typed, kReferenceYear);
        if (c.day < 0) {
            EXPECT_FALSE(parsed.ok()) << c.typed;
            EXPECT_FALSE(parsed.message().empty()) << c.typed;
        } else {
            ASSERT_TRUE(parsed.ok()) << c.typed << ": " << parsed.message();
            EXPECT_EQ(parsed.value(), c.day) << c.typed;
        }
    }
}

TEST(DatePictureTest, TwoDigitYearWindowSlidesWithTheReferenceYear) {
    // A two-digit year falls in the hundred years that end 20 years after the reference year. For
    // 2026, 46 gives 2046, exactly 20 ahead; 47 would be 21 ahead and so becomes 1947.
    EXPECT_EQ(windowedYear(46, 2026), 2046);
    EXPECT_EQ(windowedYear(47, 2026), 1947);
    EXPECT_EQ(windowedYear(26, 2026), 2026);
    EXPECT_EQ(windowedYear(0, 2026), 2000);
    EXPECT_EQ(windowedYear(99, 2026), 1999);
    EXPECT_EQ(windowedYear(79, 2060), 2079);
    EXPECT_EQ(windowedYear(80, 2060), 2080);
    EXPECT_EQ(windowedYear(81, 2060), 1981);
    // Shown and typed again, every date of the window comes back as itself.
    const DatePicture d1;
    // These bounds are the whole window for 2026. One day earlier the round trip would fail:
    // 12/31/1946 is shown as 12/31/46 and reads back as 2046. The step of 13 days keeps the loop
    // short and still varies day and month.
    for (std::int32_t n = day(1947, 1, 1); n <= day(2046, 12, 31); n += 13) {
        ASSERT_EQ(parseDate(d1, formatDate(d1, n), kReferenceYear).value(), n);
    }
}

struct NumberFormatCase {
    const char* picture;
    const char* value;
    const char* shown;
};

TEST(NumberPictureTest, Formats) {
    // Rounding comes before the blank-when-zero test: 0.001 becomes 0.00 and is blank, while 0.005
    // becomes 0.01 and is shown. The currency sign gets a column beyond the width, so 99,999.99
    // fills the 9 columns and the shown text has 10. A minus uses up padding instead.
    const std::vector<NumberFormatCase> cases = {
        {"N$9.2B", "0", ""},
        {"N$9.2B", "0.00", ""},
        {"N$9.2B", "0.001", ""},
        {"N$9.2B", "12.5", "    $12.50"},
        {"N$9.2B", "1234.5", " $1,234.50"},
        {"N$9.2B", "99999.99", "$99,999.99"},
        {"N$9.2B", "-5", "    -$5.00"},
        {"N$9.2B", "0.005", "     $0.01"},
        {"N$9.2B", "1234567.89", "$1,234,567.89"}, // a total too wide is shown in full
        {"N$9.2", "0", "     $0.00"},
        {"N3", "5", "  5"},
        {"N3", "100", "100"},
        {"N3", "0", "  0"},
        {"N3", "2.5", "  3"},
        {"N3", "1000", "1,000"},
        {"N2", "7", " 7"},
        {"n4", "2026", "2026"},
        {"n5", "7", "    7"},
        {"n5", "12345", "12345"},
        {"n6", "1234567", "1234567"},
        {"N6", "123456", "123,456"},
        {"N9.2", "1234567.5", "1,234,567.50"},
        {"n9.2", "1234567.5", "1234567.50"},
        {"n5B", "0", ""},
        {"n-5", "-42", "  -42"},
    };
    for (const NumberFormatCase& c : cases) {
        EXPECT_EQ(formatNumber(number(c.picture), dec(c.value)), c.shown)
            << c.picture << " " << c.value;
    }
    EXPECT_EQ(formatNumber(number("N3"), std::int64_t{42}), " 42");
    // n5 refuses a typed negative number, but a stored one is still shown with its sign.
    EXPECT_EQ(formatNumber(number("n5"), std::int64_t{-3}), "   -3") << "a sign is never hidden";
}

struct NumberParseCase {
    const char* picture;
    const char* typed;
    // Compared as text, so the number of decimal places counts too: "12" typed into two places
    // must give "12.00".
    const char* value; // nullptr: refused
};

TEST(NumberPictureTest, ParsesAndRefuses) {
    // Commas may be left out, but where typed they must stand at every third digit. Surplus
    // decimals pass only when they are zeros: 12.340 is taken, 12.345 is refused and not rounded.
    // The width limits the value as it would be shown, so 100000 fails because 100,000.00 needs 10
    // columns. In n-5 the minus takes a column: -9999 fits, -99999 does not.
    const std::vector<NumberParseCase> cases = {
        {"N$9.2B", "$1,234.50", "1234.50"},
        {"N$9.2B", "1234.5", "1234.50"},
        {"N$9.2B", "  12 ", "12.00"},
        {"N$9.2B", "", "0.00"},
        {"N$9.2B", "-$5", "-5.00"},
        {"N$9.2B", "$-5", "-5.00"},
        {"N$9.2B", "$ 7.25", "7.25"},
        {"N$9.2B", "99,999.99", "99999.99"},
        {"N$9.2B", "12.340", "12.34"},
        {"N$9.2B", ".5", "0.50"},
        {"N$9.2B", "100000", nullptr},
        {"N$9.2B", "12.345", nullptr},
        {"N$9.2B", "1,23", nullptr},
        {"N$9.2B", "12,34.5", nullptr},
        {"N$9.2B", "1234,567", nullptr},
        {"N$9.2B", ",123", nullptr},
        {"N$9.2B", "1.2,3", nullptr},
        {"N$9.2B", "abc", nullptr},
        {"N$9.2B", "$$5", nullptr},
        {"N$9.2B", "5$", nullptr},
        {"N$9.2B", "1.2.3", nullptr},
        {"N$9.2B", "--5", nullptr},
        {"N$9.2B", "+", nullptr},
        {"N$9.2B", "$", nullptr},
        {"N$9.2B", "1e3", nullptr},
        {"N$9.2B", "12 34", nullptr},
        {"n5", "123", "123"},
        {"n5", "00123", "123"},
        {"n5", "1.0", "1"},
        {"n5", "-0", "0"},
        {"n5", "-3", nullptr},
        {"n5", "123456", nullptr},
        {"n5", "$5", nullptr},
        {"n5", "1.5", nullptr},
        {"N3", "100", "100"},
        {"N3", "1,000", nullptr},
        {"n-5", "-42", "-42"},
        {"n-5", "-9999", "-9999"},
        {"n-5", "-99999", nullptr},
    };
    for (const NumberParseCase& c : cases) {
        const auto parsed = parseNumber(number(c.picture), c.typed);
        if (c.value == nullptr) {
            EXPECT_FALSE(parsed.ok()) << c.picture << " \"" << c.typed << "\"";
            EXPECT_FALSE(parsed.message().empty());
        } else {
            ASSERT_TRUE(parsed.ok()) << c.picture << " \"" << c.typed << "\": " << parsed.message();
            EXPECT_EQ(parsed->toText(), c.value) << c.picture << " \"" << c.typed << "\"";
        }
    }
    // The message must name the largest amount that fits, written the way the picture shows it.
    const auto tooLarge = parseNumber(number("N$9.2B"), "123456");
    EXPECT_NE(tooLarge.message().find("$99,999.99"), std::string::npos) << tooLarge.message();
}

TEST(NumberPictureTest, ShownAmountsReadBackAsThemselves) {
    const NumberPicture amount = number("N$9.2B");
    // The shown text brings padding, currency sign and commas with it: -7.05 becomes four blanks
    // and -$7.05, and parsing must accept all of that.
    for (const char* value : {"0.01", "12.50", "-7.05", "1000.00", "99999.99", "54321.10"}) {
        const auto back = parseNumber(amount, formatNumber(amount, dec(value)));
        ASSERT_TRUE(back.ok()) << value << ": " << back.message();
        EXPECT_EQ(back->toText(), value);
    }
}

} // namespace
} // namespace shv::catalogue
