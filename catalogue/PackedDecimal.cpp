/*
 * Converts between Decimal values and the packed digits of a record field, leaving the nibble
 * layout to the storage functions. Packing checks the declaration, the decimal places and the
 * range before it writes. Both reading functions start from the same digit string: unpackDecimal()
 * turns it into an integer and so has a digit limit, while packedDecimalText() only cuts and joins
 * text and has none.
 */
#include "catalogue/PackedDecimal.h"

#include "storage/table/PackedDecimal.h"

#include <algorithm>

namespace shv::catalogue {

namespace {

// The digit nibbles of the stored bytes, most significant first, and the sign.
bool storedDigits(std::span<const std::uint8_t> bytes, std::string& digits, bool& negative) {
    const auto unpacked = storage::unpackDecimal(bytes);
    if (!unpacked) {
        return false;
    }
    digits = unpacked->digits;
    negative = unpacked->negative;
    return true;
}

Outcome invalidBytes() {
    return Outcome::failure("The stored decimal number holds a nibble that is not a digit.");
}

} // namespace

Outcome packDecimal(const Decimal& value, int precision, int places,
                    std::span<std::uint8_t> bytes) {
    // places may equal precision, which leaves no digits before the point. The span must have
    // exactly the packed size, neither shorter nor longer.
    if (precision < 1 || precision > kMaxDecimalPrecision || places < 0 || places > precision ||
        bytes.size() != packedDecimalSize(precision)) {
        return Outcome::failure("Invalid decimal field declaration.");
    }
    // Excess decimal places are an error and not rounded away, so a stored number equals the one
    // given.
    const auto exact = value.withPlaces(places);
    if (!exact) {
        return Outcome::failure("The number " + value.toText() + " has more than " +
                                std::to_string(places) + " decimal places.");
    }
    if (!value.fits(precision, places)) {
        return Outcome::failure("The number " + value.toText() + " does not fit in " +
                                std::to_string(precision) + " digits with " +
                                std::to_string(places) + " decimal places.");
    }
    // The checks above guarantee the digits fit; the engine writes the nibbles and the sign.
    if (!storage::packDecimal(bytes, exact->units())) {
        return Outcome::failure("The number " + value.toText() + " does not fit its field.");
    }
    return Outcome::success();
}

Result<Decimal> unpackDecimal(std::span<const std::uint8_t> bytes, int places) {
    std::string digits;
    bool negative = false;
    if (!storedDigits(bytes, digits, negative)) {
        return Result<Decimal>::failure(invalidBytes());
    }
    if (places < 0 || static_cast<std::size_t>(places) > digits.size()) {
        return Result<Decimal>::failure("Invalid decimal field declaration.");
    }
    // Leading zeros do not count towards the limit. For all zeros the search gives npos, which
    // min() turns into the size, so the loop below runs zero times and units stays 0.
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    // Eighteen digits reach at most 999999999999999999, which an int64_t holds, so neither the
    // loop nor the negation can overflow.
    if (digits.size() - first > static_cast<std::size_t>(Decimal::kMaxDigits)) {
        return Result<Decimal>::failure("The stored number has more than 18 digits.");
    }
    std::int64_t units = 0;
    for (std::size_t i = first; i < digits.size(); ++i) {
        units = units * 10 + (digits[i] - '0');
    }
    return Decimal::fromUnits(negative ? -units : units, places);
}

Result<std::string> packedDecimalText(std::span<const std::uint8_t> bytes, int places) {
    std::string digits;
    bool negative = false;
    if (!storedDigits(bytes, digits, negative)) {
        return Result<std::string>::failure(invalidBytes());
    }
    if (places < 0 || static_cast<std::size_t>(places) > digits.size()) {
        return Result<std::string>::failure("Invalid decimal field declaration.");
    }
    // With digits "0001250" and places 2 the point falls at 5: "00012" loses its zeros and "50"
    // keeps them, giving "12.50".
    const auto point = digits.size() - static_cast<std::size_t>(places);
    std::string whole = digits.substr(0, point);
    const std::string fraction = digits.substr(point);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty()) {
        whole = "0";
    }
    // Tests all the digits, not just the whole part: a negative "00005" with 2 places gives
    // "-0.05", while a negative zero loses its sign.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string text = negative && !zero ? "-" : "";
    text += whole;
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    return text;
}

} // namespace shv::catalogue
