/*
 * Checks the conversions between calendar dates and day numbers, and between clock times and
 * hundredths of a second. Days run from 0 on 28 December 1800 to kLastDayNumber on 31 December
 * 9999, and times start at 1 for midnight. Input outside these ranges gives an empty optional,
 * never a neighbouring date or time.
 */
#include "catalogue/DayNumber.h"

#include <gtest/gtest.h>

namespace shv::catalogue {
namespace {

TEST(DayNumberTest, EpochAndKnownDays) {
    EXPECT_EQ(dayNumber(1801, 1, 1), 4);
    EXPECT_EQ(dayNumber(1800, 12, 28), 0);
    EXPECT_EQ(dayNumber(1800, 12, 31), 3);
    // 1801 has 365 days, so its last day is 4 + 364 = 368.
    EXPECT_EQ(dayNumber(1801, 12, 31), 368);
    EXPECT_EQ(dayNumber(1802, 1, 1), 369);
    // From 1801 to 1999 there are 199 years with 48 leap days, 1900 having none: 199 * 365 + 48 +
    // 4 = 72687.
    EXPECT_EQ(dayNumber(2000, 1, 1), 72687);
    EXPECT_EQ(dayNumber(9999, 12, 31), kLastDayNumber);
    EXPECT_EQ(civilDate(4), (CivilDate{1801, 1, 1}));
    EXPECT_EQ(civilDate(0), (CivilDate{1800, 12, 28}));
    EXPECT_EQ(civilDate(kLastDayNumber), (CivilDate{9999, 12, 31}));
}

TEST(DayNumberTest, LeapYears) {
    // A century year is a leap year only if 400 divides it, so 2000 is one and 1800 and 1900 are
    // not.
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_TRUE(isLeapYear(2024));
    EXPECT_FALSE(isLeapYear(2023));
    EXPECT_FALSE(isLeapYear(1800));
    EXPECT_FALSE(dayNumber(1900, 2, 29).has_value());
    EXPECT_TRUE(dayNumber(2000, 2, 29).has_value());
    EXPECT_EQ(*dayNumber(1900, 3, 1) - *dayNumber(1900, 2, 28), 1);
    // 29 February lies between these two days, unlike in 1900 above.
    EXPECT_EQ(*dayNumber(2000, 3, 1) - *dayNumber(2000, 2, 28), 2);
    EXPECT_EQ(*dayNumber(2001, 1, 1) - *dayNumber(2000, 1, 1), 366);
    EXPECT_EQ(*dayNumber(1901, 1, 1) - *dayNumber(1900, 1, 1), 365);
}

TEST(DayNumberTest, RefusesDatesThatDoNotExistOrLieOutside) {
    EXPECT_FALSE(dayNumber(2023, 2, 29).has_value());
    EXPECT_FALSE(dayNumber(2023, 4, 31).has_value());
    EXPECT_FALSE(dayNumber(2023, 13, 1).has_value());
    EXPECT_FALSE(dayNumber(2023, 0, 1).has_value());
    EXPECT_FALSE(dayNumber(2023, 1, 0).has_value());
    // One day before day 0, the first date that has a number.
    EXPECT_FALSE(dayNumber(1800, 12, 27).has_value());
    EXPECT_FALSE(dayNumber(10000, 1, 1).has_value());
    EXPECT_FALSE(civilDate(-1).has_value());
    EXPECT_FALSE(civilDate(kLastDayNumber + 1).has_value());
}

TEST(DayNumberTest, RoundTripsEveryDayOfTheRange) {
    CivilDate expected{1800, 12, 28};
    for (std::int32_t day = 0; day <= kLastDayNumber; ++day) {
        const auto date = civilDate(day);
        // ASSERT stops at the first wrong day, so one error is not reported again for each day
        // after it.
        ASSERT_TRUE(date.has_value()) << day;
        ASSERT_EQ(*date, expected) << day;
        ASSERT_EQ(dayNumber(*date), day);
        // The next calendar day, counted by hand.
        if (++expected.day > daysInMonth(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
}

TEST(TimeNumberTest, HundredthsSinceMidnightPlusOne) {
    EXPECT_EQ(timeNumber(0, 0, 0, 0), 1);
    EXPECT_EQ(timeNumber(0, 0, 1, 0), 101);
    // 12:30:15 is 45015 seconds, so the result is 4501500 + 25 + 1 = 4501526.
    EXPECT_EQ(timeNumber(12, 30, 15, 25), ((12 * 60 + 30) * 60 + 15) * 100 + 25 + 1);
    EXPECT_EQ(timeNumber(23, 59, 59, 99), kLastTimeNumber);
    EXPECT_FALSE(timeNumber(24, 0, 0).has_value());
    EXPECT_FALSE(timeNumber(0, 60, 0).has_value());
    EXPECT_FALSE(timeNumber(0, 0, 0, 100).has_value());
    // Midnight is 1, which leaves 0 outside the range of times.
    EXPECT_FALSE(clockTime(0).has_value());
    EXPECT_FALSE(clockTime(kLastTimeNumber + 1).has_value());
    // A step of 9.97 seconds changes the hundredths each time, so the samples mix many values of
    // all four fields without visiting all 8640000 times.
    for (std::int32_t t = 1; t <= kLastTimeNumber; t += 997) {
        const auto clock = clockTime(t);
        ASSERT_TRUE(clock.has_value());
        EXPECT_EQ(timeNumber(clock->hour, clock->minute, clock->second, clock->hundredths), t);
    }
}

TEST(LocalClockTest, TodayAndNowAreInRange) {
    const LocalStamp stamp = localNow();
    const auto date = civilDate(stamp.date);
    ASSERT_TRUE(date.has_value());
    // Reads the real clock, so the test needs a machine whose date is set to 2024 or later.
    EXPECT_GE(date->year, 2024);
    EXPECT_GE(stamp.time, kFirstTimeNumber);
    EXPECT_LE(stamp.time, kLastTimeNumber);
    EXPECT_GE(currentYear(), 2024);
}

} // namespace
} // namespace shv::catalogue
