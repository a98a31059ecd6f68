/*
 * Converts calendar dates and clock times to and from plain integers, and reads the local clock in
 * the same form. A date goes through a count of days from 1 January 1970, which kEpoch shifts so
 * that 28 December 1800 becomes day 0. Parts or numbers out of range give an empty optional;
 * localNow turns that into 0. No state is kept between calls.
 */
#include "catalogue/DayNumber.h"

#include <chrono>
#include <ctime>

namespace shv::catalogue {

namespace {

// Days from 1 January 1970 to a proleptic Gregorian date, counted in 400-year eras so the
// arithmetic stays exact for every year of the supported range.
constexpr std::int64_t daysFromCivil(int year, int month, int day) {
    // The year is taken to start in March, so January and February belong to the year before and a
    // leap day comes last, where it shifts no other month.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    // The division gives the days before each month: 0 for March, 31 for April, 61 for May.
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    // Integer division truncates towards zero, so a negative count is shifted first to land in the
    // era below it.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365. The last term matters only on an era's final
    // day: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

constexpr std::int64_t kEpoch = daysFromCivil(1800, 12, 28); // day number 0

static_assert(daysFromCivil(1801, 1, 1) - kEpoch == kDayOf1January1801);
static_assert(daysFromCivil(9999, 12, 31) - kEpoch == kLastDayNumber);

std::tm localTime(std::time_t seconds) {
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

} // namespace

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<std::int32_t> dayNumber(int year, int month, int day) {
    // daysInMonth returns 0 for a month outside 1..12, so such a month is refused here for every
    // day. Most of 1800 passes this test and is refused below as a negative number.
    if (year < 1800 || year > 9999 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    const std::int64_t number = daysFromCivil(year, month, day) - kEpoch;
    if (number < kFirstDayNumber || number > kLastDayNumber) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
}

std::optional<std::int32_t> dayNumber(const CivilDate& date) {
    return dayNumber(date.year, date.month, date.day);
}

std::optional<CivilDate> civilDate(std::int32_t number) {
    if (number < kFirstDayNumber || number > kLastDayNumber) {
        return std::nullopt;
    }
    return civilFromDays(number + kEpoch);
}

std::optional<std::int32_t> timeNumber(int hour, int minute, int second, int hundredths) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        hundredths < 0 || hundredths > 99) {
        return std::nullopt;
    }
    // 23:59:59.99 gives 86399 * 100 + 99 + 1 = 8640000, the last time number.
    return ((hour * 60 + minute) * 60 + second) * 100 + hundredths + 1;
}

std::optional<ClockTime> clockTime(std::int32_t number) {
    if (number < kFirstTimeNumber || number > kLastTimeNumber) {
        return std::nullopt;
    }
    const std::int32_t hundredths = number - 1;
    // An hour has 360000 hundredths and a minute 6000: number 4500001 becomes 4500000, which is
    // 12:30:00.00.
    return ClockTime{hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60,
                     hundredths % 100};
}

LocalStamp localNow() {
    using namespace std::chrono;
    const auto instant = system_clock::now();
    const auto sinceEpoch = duration_cast<milliseconds>(instant.time_since_epoch()).count();
    const std::tm parts = localTime(static_cast<std::time_t>(sinceEpoch / 1000));
    const auto hundredths = static_cast<int>(sinceEpoch % 1000 / 10);
    LocalStamp stamp;
    stamp.date = dayNumber(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday).value_or(0);
    // A leap second (tm_sec 60) is shown as the last hundredth of the minute before it.
    const int second = parts.tm_sec > 59 ? 59 : parts.tm_sec;
    stamp.time =
        timeNumber(parts.tm_hour, parts.tm_min, second, parts.tm_sec > 59 ? 99 : hundredths)
            .value_or(0);
    return stamp;
}

// today and now each read the clock afresh; a caller needing a matching pair must take both from
// one localNow.
std::int32_t today() {
    return localNow().date;
}
std::int32_t now() {
    return localNow().time;
}

int currentYear() {
    const std::tm parts = localTime(std::time(nullptr));
    return parts.tm_year + 1900;
}

} // namespace shv::catalogue
