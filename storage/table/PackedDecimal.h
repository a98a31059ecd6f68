#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shv::storage {

// DECIMAL bytes: packed decimal, two digits per byte, most significant first; the high nibble
// of the first byte is the sign, so n bytes hold 2n - 1 digits. The decimal point is implied by
// the field's places: the digits are the value times 10^places.
//
// A writer puts 0xF in the sign nibble of a negative value and never writes a negative zero; a
// reader takes any nonzero sign nibble as negative.

struct DecimalDigits {
    bool negative = false;
    std::string digits; // exactly 2n - 1 characters '0'-'9', leading zeros included
};

// Packs `digits` ('0'-'9', most significant first) into `bytes`. False, leaving `bytes` alone,
// when a character is not a digit or the significant digits do not fit.
bool packDecimal(std::span<std::uint8_t> bytes, bool negative, std::string_view digits);

// Unpacks; none when a digit nibble is above 9 or `bytes` is empty.
std::optional<DecimalDigits> unpackDecimal(std::span<const std::uint8_t> bytes);

// The same through a scaled integer (value times 10^places).
bool packDecimal(std::span<std::uint8_t> bytes, std::int64_t scaled);
// None when the bytes are no valid decimal or the value does not fit in 64 bits.
std::optional<std::int64_t> unpackDecimalScaled(std::span<const std::uint8_t> bytes);

} // namespace shv::storage
