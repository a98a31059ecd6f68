/*
 * Checks how a typed date becomes the digits of a day number in a record's text field, and how
 * those digits come back as a date. Each test starts from its own empty record, stores through
 * setTextDate or by plain assignment, and reads back with showTextDate and textDateDay. Blank,
 * refused and non-numeric texts follow rules of their own.
 */
#include "catalogue/TextDate.h"

#include "catalogue/BookRecord.h"

#include <gtest/gtest.h>

namespace shv::catalogue {
namespace {

constexpr int kReferenceYear = 2026;

TEST(TextDateTest, TypedDateIsStoredAsItsDayNumberAndShownBack) {
    BookRecord MOV;
    ASSERT_TRUE(setTextDate(MOV.BUYDATE, "3/15/2024", kReferenceYear));
    const std::int32_t expected = dayNumber(2024, 3, 15).value();
    EXPECT_EQ(MOV.BUYDATE.text(), std::to_string(expected)) << "digits, left-aligned";
    EXPECT_EQ(MOV.BUYDATE.view().front(), std::to_string(expected).front());
    EXPECT_EQ(showTextDate(MOV.BUYDATE), "03/15/24");
    EXPECT_EQ(textDateDay(MOV.BUYDATE.view()), expected);

    // 1 January 1801 is day 4, so day 0 falls on 28 December 1800; counting from another day would
    // shift the stored dates.
    ASSERT_TRUE(setTextDate(MOV.DATELENT, "1/1/1801", kReferenceYear));
    EXPECT_EQ(MOV.DATELENT.text(), "4");
    EXPECT_EQ(showTextDate(MOV.DATELENT), "01/01/01");

    // What is shown can be typed again and gives the same stored text.
    const std::string shown = showTextDate(MOV.BUYDATE);
    ASSERT_TRUE(setTextDate(MOV.DATEGIVEN, shown, kReferenceYear));
    EXPECT_EQ(MOV.DATEGIVEN.text(), MOV.BUYDATE.text());
}

TEST(TextDateTest, BlankMeansNoDate) {
    BookRecord MOV;
    EXPECT_EQ(showTextDate(MOV.DATEGIVEN), "");
    EXPECT_FALSE(textDateDay(MOV.DATEGIVEN.view()).has_value());
    MOV.DATEGIVEN = "82000";
    // Blanks alone count as a successful entry that wipes the earlier 82000, unlike an unreadable
    // entry, which leaves the field as it was.
    ASSERT_TRUE(setTextDate(MOV.DATEGIVEN, "   ", kReferenceYear));
    EXPECT_TRUE(MOV.DATEGIVEN.isBlank());
}

TEST(TextDateTest, RefusedEntryLeavesTheStoredDate) {
    BookRecord MOV;
    ASSERT_TRUE(setTextDate(MOV.BUYDATE, "12/25/99", kReferenceYear));
    const std::string before = MOV.BUYDATE.text();
    for (const char* bad : {"2/30/2024", "Christmas", "13/1/24", "1/1/1700", "12/25"}) {
        const Outcome outcome = setTextDate(MOV.BUYDATE, bad, kReferenceYear);
        EXPECT_FALSE(outcome.ok()) << bad;
        EXPECT_FALSE(outcome.message().empty()) << bad;
        EXPECT_EQ(MOV.BUYDATE.text(), before) << bad;
    }
}

TEST(TextDateTest, TextThatIsNoDayNumberIsShownAsItStands) {
    BookRecord MOV;
    MOV.BUYDATE = "spring 1990";
    EXPECT_EQ(showTextDate(MOV.BUYDATE), "spring 1990");
    EXPECT_FALSE(textDateDay(MOV.BUYDATE.view()).has_value());
    // Being a number is not enough: 0 and 99999999 fall outside the days shown as dates, so the
    // digits come back unchanged.
    MOV.BUYDATE = "0";
    EXPECT_EQ(showTextDate(MOV.BUYDATE), "0");
    MOV.BUYDATE = "99999999";
    EXPECT_EQ(showTextDate(MOV.BUYDATE), "99999999");
    MOV.BUYDATE = " 4 ";
    EXPECT_EQ(showTextDate(MOV.BUYDATE), "01/01/01") << "blanks around the digits are tolerated";
}

} // namespace
} // namespace shv::catalogue
