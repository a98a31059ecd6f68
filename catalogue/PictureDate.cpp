/*
 * Converts between day numbers and month/day/year text. Parsing trims blanks, splits the text into
 * three digit runs, widens a short year and then asks dayNumber whether the day exists; a step
 * that fails ends the parse with a message quoting the input. Day 0 stands for no date in both
 * directions.
 */
#include "catalogue/DayNumber.h"
#include "catalogue/Picture.h"
#include "storage/table/Blanks.h"

#include <array>

namespace shv::catalogue {

namespace {

constexpr int kFirstStorableYear = 1801;

std::string twoDigits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// Splits "m/d/y" into its three digit runs; false when the text has another shape.
bool splitDate(std::string_view text, std::array<std::string_view, 3>& parts) {
    std::size_t part = 0;
    std::size_t start = 0;
    // The index runs one past the end so that the last run is closed by the same branch as the
    // others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '/' || text[i] == '-') {
            // Tested before the store: a fourth run would write past the array, and an empty run,
            // as in "1//26", is no date.
            if (part == 3 || i == start) {
                return false;
            }
            parts[part++] = text.substr(start, i - start);
            start = i + 1;
        } else if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return part == 3;
}

// Overflow is not checked; parseDate limits the runs to four digits before it calls this.
int digitsValue(std::string_view digits) {
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

int windowedYear(int shortYear, int referenceYear) {
    const int latest = referenceYear + 20;
    // Adding 100 keeps the remainder in 0..99 even when shortYear exceeds latest. For 5 in 2026,
    // latest is 2046, 2041 % 100 is 41 and the result is 2005.
    return latest - ((latest - shortYear) % 100 + 100) % 100;
}

std::string formatDate(const DatePicture&, std::int32_t number) {
    if (number == 0) {
        return {};
    }
    const auto date = civilDate(number);
    if (!date) {
        return {};
    }
    return twoDigits(date->month) + "/" + twoDigits(date->day) + "/" + twoDigits(date->year % 100);
}

Result<std::int32_t> parseDate(const DatePicture&, std::string_view typed, int referenceYear) {
    typed = storage::withoutBlanks(typed);
    if (typed.empty()) {
        return std::int32_t{0};
    }
    const std::string quoted = "\"" + std::string(typed) + "\"";
    std::array<std::string_view, 3> parts;
    if (!splitDate(typed, parts) || parts[0].size() > 2 || parts[1].size() > 2 ||
        parts[2].size() == 3 || parts[2].size() > 4) {
        return Result<std::int32_t>::failure(quoted + " is not a date; type it as month/day/year.");
    }
    const int month = digitsValue(parts[0]);
    const int day = digitsValue(parts[1]);
    int year = digitsValue(parts[2]);
    // The count of digits decides, not the value: "26" goes through the window, while "0026" stays
    // year 26 and is refused below.
    if (parts[2].size() <= 2) {
        year = windowedYear(year, referenceYear);
    }
    if (year < kFirstStorableYear) {
        return Result<std::int32_t>::failure(quoted +
                                             " lies before 1801; such dates cannot be kept.");
    }
    const auto number = dayNumber(year, month, day);
    if (!number) {
        return Result<std::int32_t>::failure(quoted + " is not a date of the calendar.");
    }
    return *number;
}

Result<std::int32_t> parseDate(const DatePicture& picture, std::string_view typed) {
    return parseDate(picture, typed, currentYear());
}

} // namespace shv::catalogue
