#pragma once

#include "catalogue/Decimal.h"
#include "catalogue/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace shv::catalogue {

// Display pictures: how a value is shown and how typed text is read back. A picture is
// written as in the layouts ("s45", "d1", "N$9.2B", "n5"), optionally with a leading '@'.
// Typed text that a picture cannot read is refused with a message; it is never turned into
// some other value.

// sN: text of N characters. Shown as its first N characters; typed text longer than N is
// refused.
struct TextPicture {
    std::size_t width = 0;
};

// d1: a date as month/day/two-digit year, shown "mm/dd/yy" with leading zeros.
// Reading accepts one or two digits for month and day, separated by '/' (or '-'), and a year of
// one or two digits or of four digits. A short year is read in a sliding window: it is the
// year with those last two digits from 79 years before the reference year (normally this year)
// to 20 years after it, so in 2026 "46" is 2046 and "47" is 1947. Dates before 1801 cannot be
// held by a day number's range and are refused.
struct DatePicture {
    int style = 1;
};

// nW[.P], NW[.P] with the flags '$', '-' after the letter and 'B' at the end:
//   n  plain digits;  N  digits with a comma between thousands;
//   W  the positions of the number: digits, commas, point and minus sign (the dollar sign
//      stands in front and is not counted);  P  the decimal places, always shown;
//   $  a leading dollar sign;  -  negative numbers may be typed (also allowed with '$');
//   B  blank (empty text) when the value is zero.
// A shown value is right-aligned in its positions, padded with leading blanks; a value that
// needs more positions is shown in full rather than cut. More decimals than P are rounded half
// away from zero for display. Typed text must fit the positions and may carry no more decimals
// than P (trailing zeros excepted); an empty entry is zero.
struct NumberPicture {
    int width = 1;
    int places = 0;
    bool separators = false;
    bool currency = false;
    bool negativeAllowed = false;
    bool blankWhenZero = false;
};

using Picture = std::variant<TextPicture, DatePicture, NumberPicture>;

Result<Picture> parsePicture(std::string_view pictureText);
Result<TextPicture> textPicture(std::string_view pictureText);
Result<DatePicture> datePicture(std::string_view pictureText);
Result<NumberPicture> numberPicture(std::string_view pictureText);

std::string formatText(const TextPicture& picture, std::string_view text);
Result<std::string> parseText(const TextPicture& picture, std::string_view typed);

// An empty text for day 0 ("no date") and for numbers outside the day-number range.
std::string formatDate(const DatePicture& picture, std::int32_t dayNumber);
// The day number of the typed date; 0 for blank text (no date).
Result<std::int32_t> parseDate(const DatePicture& picture, std::string_view typed,
                               int referenceYear);
Result<std::int32_t> parseDate(const DatePicture& picture, std::string_view typed);
// The full year of a one- or two-digit year in the window around the reference year.
int windowedYear(int shortYear, int referenceYear);

std::string formatNumber(const NumberPicture& picture, const Decimal& value);
std::string formatNumber(const NumberPicture& picture, std::int64_t value);
// The typed number with exactly the picture's decimal places.
Result<Decimal> parseNumber(const NumberPicture& picture, std::string_view typed);

} // namespace shv::catalogue
