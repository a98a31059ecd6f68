/*
 * Converts numbers between packed decimal bytes, parsed digits with an exponent, floating point
 * and text. Decimals are handled as digit strings throughout, so padding, cutting and rounding are
 * exact and never pass through a double.
 */
#include "exchange/CsvNumberText.h"

#include "storage/table/PackedDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace shv::exchange {

std::string decimalText(std::span<const std::uint8_t> bytes, int places) {
    const auto unpacked = storage::unpackDecimal(bytes);
    std::string digits = unpacked ? unpacked->digits : std::string{};
    const bool negative =
        unpacked && unpacked->negative && digits.find_first_not_of('0') != std::string::npos;
    const auto fraction = static_cast<std::size_t>(std::max(places, 0));
    // At least one integer digit and exactly `places` fraction digits.
    if (digits.size() < fraction + 1)
        digits.insert(0, fraction + 1 - digits.size(), '0');
    std::string integer = digits.substr(0, digits.size() - fraction);
    // Keeps at least one digit before the point: digits "00050" with 2 places leave "000", cut to
    // "0", and the text is "0.50".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    std::string text = negative ? "-" : "";
    text += integer;
    if (fraction > 0) {
        text += '.';
        text += digits.substr(digits.size() - fraction);
    }
    return text;
}

namespace {

void storeZero(std::span<std::uint8_t> bytes) {
    std::fill(bytes.begin(), bytes.end(), 0);
}

// Adds one to a string of decimal digits.
void increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

bool storeDecimal(const DecimalNumber& number, int places, std::span<std::uint8_t> bytes) {
    storeZero(bytes);
    if (number.digits.empty())
        return true;
    if (bytes.empty())
        return false;
    // Each byte holds two digits except that one half byte is the sign, so 3 bytes hold 5 digits.
    const std::int64_t capacity = 2 * static_cast<std::int64_t>(bytes.size()) - 1;
    const auto length = static_cast<std::int64_t>(number.digits.size());
    // The stored digits are the value times 10^places: digits x 10^shift.
    const std::int64_t shift = number.exponent + places;
    std::string kept;
    if (shift >= 0) {
        // Tested before the zeros are appended, so a huge exponent is refused without building a
        // huge string.
        if (length + shift > capacity)
            return false; // too large for the field
        kept = number.digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        // For 12.345 with 2 places, digits "12345" and exponent -3 give a shift of -1: "1234" is
        // kept and the dropped 5 raises it to "1235".
        const std::int64_t dropped = -shift;
        if (dropped > length)
            return true; // the first dropped digit is a leading zero: rounds to zero
        kept = number.digits.substr(0, static_cast<std::size_t>(length - dropped));
        // When all digits are dropped, kept is empty and increment turns it into "1": 0.005 with 2
        // places is stored as 0.01.
        if (number.digits[static_cast<std::size_t>(length - dropped)] >= '5')
            increment(kept);
        kept.erase(0, std::min(kept.find_first_not_of('0'), kept.size()));
        if (kept.empty())
            return true; // rounds to zero
        // In 3 bytes with 2 places, 999.995 keeps "99999", which rounds up to the six digits
        // "100000" and no longer fits.
        if (static_cast<std::int64_t>(kept.size()) > capacity)
            return false; // rounding carried it past the field's digits
    }
    kept.insert(0, static_cast<std::size_t>(capacity) - kept.size(), '0');
    if (!storage::packDecimal(bytes, number.negative, kept)) {
        storeZero(bytes);
        return false;
    }
    return true;
}

std::optional<double> toDouble(const DecimalNumber& number) {
    if (number.digits.empty())
        return 0.0;
    std::string text = number.digits + "e" + std::to_string(number.exponent);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Out of range one way or the other: the magnitude's order tells which.
        const auto order = static_cast<std::int64_t>(number.digits.size()) + number.exponent;
        if (order > 0)
            return std::nullopt;
        return 0.0;
    }
    if (result.ec != std::errc{})
        return 0.0;
    return number.negative ? -value : value;
}

namespace {

// Kept separate for float and double because the shortest digits depend on the type: 0.1f gives
// "0.1", but widened to double first it would give "0.10000000149011612".
template <class Float> std::string shortestText(Float value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

} // namespace

std::string floatText(double value) {
    return shortestText(value);
}
std::string floatText(float value) {
    return shortestText(value);
}

} // namespace shv::exchange
