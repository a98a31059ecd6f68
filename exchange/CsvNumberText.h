#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shv::exchange {

// A number as read from text: value = digits x 10^exponent. `digits` has no leading zeros
// (empty for zero).
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

// The text of a stored DECIMAL (or PDECIMAL) value with exactly `places` decimals: "12.50",
// "-0.50", "0.00" for zero (never "-0.00"), "12" without places. Bytes that are no valid packed
// decimal are written as zero.
std::string decimalText(std::span<const std::uint8_t> bytes, int places);

// Stores `number` into DECIMAL bytes with `places` decimals, exactly: the first dropped digit
// decides, 5 or more raising the last kept digit of the magnitude by one. A value that rounds
// to zero is stored as +0. False, with the bytes left 0, when the value (after rounding) has
// more digits than the field holds: it does not fit.
bool storeDecimal(const DecimalNumber& number, int places, std::span<std::uint8_t> bytes);

// The floating-point value of a number; nothing when it lies beyond the double range (a value
// too small for it is 0).
std::optional<double> toDouble(const DecimalNumber& number);

// The text of a floating-point value: the shortest form that reads back as the same value.
std::string floatText(double value);
std::string floatText(float value);

} // namespace shv::exchange
