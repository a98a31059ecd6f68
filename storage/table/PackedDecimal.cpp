/*
 * Converts decimal digits to and from packed form, two nibbles to a byte with the sign in the
 * first. The 64-bit functions go through the digit functions and treat the value as a plain
 * integer, so the caller keeps track of the decimal places. Packing checks everything before it
 * writes, so a refused value leaves the bytes unchanged.
 */
#include "storage/table/PackedDecimal.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace shv::storage {
namespace {

// Written for negative values; reading takes any nonzero sign nibble as negative.
constexpr std::uint8_t kNegativeSign = 0xF;

} // namespace

bool packDecimal(std::span<std::uint8_t> bytes, bool negative, std::string_view digits) {
    if (bytes.empty())
        return false;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto first = digits.find_first_not_of('0');
    const std::string_view significant =
        first == std::string_view::npos ? std::string_view() : digits.substr(first);
    // One nibble goes to the sign, so 3 bytes hold 5 digits. Leading zeros were dropped above and
    // do not count.
    const std::size_t capacity = bytes.size() * 2 - 1;
    if (significant.size() > capacity)
        return false;

    // Nibble 0 is the sign; digits fill the nibbles from the right.
    std::vector<std::uint8_t> nibbles(bytes.size() * 2, 0);
    std::size_t at = nibbles.size() - significant.size();
    for (char c : significant)
        nibbles[at++] = static_cast<std::uint8_t>(c - '0');
    // Zero never gets the negative sign, so it has a single stored form.
    nibbles[0] = (negative && !significant.empty()) ? kNegativeSign : 0;
    // -123 in 3 bytes has the nibbles F 0 0 1 2 3 and becomes F0 01 23.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((nibbles[2 * i] << 4) | nibbles[2 * i + 1]);
    return true;
}

// Leading zeros are kept, so n bytes always give 2n - 1 digits.
std::optional<DecimalDigits> unpackDecimal(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return std::nullopt;
    DecimalDigits value;
    value.negative = (bytes[0] >> 4) != 0;
    value.digits.reserve(bytes.size() * 2 - 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t high = static_cast<std::uint8_t>(bytes[i] >> 4);
        const std::uint8_t low = static_cast<std::uint8_t>(bytes[i] & 0x0F);
        // The high nibble of byte 0 is the sign, already read above.
        if (i > 0) {
            if (high > 9)
                return std::nullopt;
            value.digits.push_back(static_cast<char>('0' + high));
        }
        if (low > 9)
            return std::nullopt;
        value.digits.push_back(static_cast<char>('0' + low));
    }
    return value;
}

bool packDecimal(std::span<std::uint8_t> bytes, std::int64_t scaled) {
    // The magnitude in unsigned arithmetic, so that the lowest 64-bit value has one too.
    const bool negative = scaled < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    return packDecimal(bytes, negative, std::to_string(magnitude));
}

std::optional<std::int64_t> unpackDecimalScaled(std::span<const std::uint8_t> bytes) {
    const auto value = unpackDecimal(bytes);
    if (!value)
        return std::nullopt;
    constexpr std::uint64_t kLimit = std::numeric_limits<std::int64_t>::max();
    std::uint64_t magnitude = 0;
    for (char c : value->digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the sum never passes the limit: after 922337203685477580 a
        // 7 still fits and an 8 is refused.
        if (magnitude > (kLimit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    const auto result = static_cast<std::int64_t>(magnitude);
    // The magnitude is at most the largest signed value, so negating it cannot overflow.
    return value->negative ? -result : result;
}

} // namespace shv::storage
