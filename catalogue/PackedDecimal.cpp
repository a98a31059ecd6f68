#include "catalogue/PackedDecimal.h"

#include <algorithm>

namespace shv::catalogue {

namespace {

// The digit nibbles of the stored bytes, most significant first, and the sign.
bool storedDigits(std::span<const std::uint8_t> bytes, std::string& digits, bool& negative) {
    digits.clear();
    negative = false;
    if (bytes.empty()) {
        return false;
    }
    negative = (bytes[0] >> 4) != 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = bytes[i] >> 4;
        const int low = bytes[i] & 0x0F;
        if (i > 0) {
            if (high > 9) {
                return false;
            }
            digits += static_cast<char>('0' + high);
        }
        if (low > 9) {
            return false;
        }
        digits += static_cast<char>('0' + low);
    }
    return true;
}

Outcome invalidBytes() {
    return Outcome::failure("The stored decimal number holds a nibble that is not a digit.");
}

} // namespace

Outcome packDecimal(const Decimal& value, int precision, int places,
                    std::span<std::uint8_t> bytes) {
    if (precision < 1 || precision > kMaxDecimalPrecision || places < 0 || places > precision ||
        bytes.size() != packedDecimalSize(precision)) {
        return Outcome::failure("Invalid decimal field declaration.");
    }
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
    std::int64_t magnitude = exact->units() < 0 ? -exact->units() : exact->units();
    // Fill the digit nibbles from the least significant end.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    const std::size_t nibbles = bytes.size() * 2;
    for (std::size_t nibble = nibbles - 1; nibble >= 1 && magnitude != 0; --nibble) {
        const auto digit = static_cast<std::uint8_t>(magnitude % 10);
        magnitude /= 10;
        std::uint8_t& byte = bytes[nibble / 2];
        byte = static_cast<std::uint8_t>(nibble % 2 == 1 ? (byte | digit) : (byte | digit << 4));
    }
    if (exact->isNegative()) { // zero is never negative, so no negative zero is written
        bytes[0] = static_cast<std::uint8_t>(bytes[0] | kNegativeSignNibble << 4);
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
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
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
    const auto point = digits.size() - static_cast<std::size_t>(places);
    std::string whole = digits.substr(0, point);
    const std::string fraction = digits.substr(point);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty()) {
        whole = "0";
    }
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
