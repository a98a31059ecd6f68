#pragma once

#include <cstdint>
#include <optional>

namespace shv::catalogue {

// LONG dates are day numbers: day 4 is 1 January 1801 and day 0 is 28 December 1800. The
// supported range runs from day 0 to 31 December 9999; a stored 0 means "no date".
// LONG times are hundredths of a second since midnight plus one: 00:00:00.00 is 1 and
// 23:59:59.99 is 8640000; a stored 0 means "no time".
struct CivilDate {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

struct ClockTime {
    int hour = 0;       // 0..23
    int minute = 0;     // 0..59
    int second = 0;     // 0..59
    int hundredths = 0; // 0..99
    friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

constexpr std::int32_t kFirstDayNumber = 0;         // 28 December 1800
constexpr std::int32_t kDayOf1January1801 = 4;      // the first day of the first full year
constexpr std::int32_t kLastDayNumber = 2994626;    // 31 December 9999
constexpr std::int32_t kFirstTimeNumber = 1;        // midnight
constexpr std::int32_t kLastTimeNumber = 8'640'000; // 23:59:59.99

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// The day number of a calendar date; none when the date does not exist or lies outside the
// supported range.
std::optional<std::int32_t> dayNumber(int year, int month, int day);
std::optional<std::int32_t> dayNumber(const CivilDate& date);
// The calendar date of a day number; none outside the supported range.
std::optional<CivilDate> civilDate(std::int32_t dayNumber);

// The time number of a clock time; none when a part is out of range.
std::optional<std::int32_t> timeNumber(int hour, int minute, int second, int hundredths = 0);
std::optional<ClockTime> clockTime(std::int32_t timeNumber);

// Today's day number and the time number now, from the local clock, taken at one instant so
// that the two agree around midnight.
struct LocalStamp {
    std::int32_t date = 0;
    std::int32_t time = 0;
};
LocalStamp localNow();
std::int32_t today();
std::int32_t now();
// The current local year, for reading two-digit years.
int currentYear();

} // namespace shv::catalogue
