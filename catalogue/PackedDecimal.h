#pragma once

#include "catalogue/Decimal.h"
#include "catalogue/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace shv::catalogue {

// DECIMAL(p,s) as it lies in a row: two digits per byte, most significant first; the high
// nibble of the first byte is the sign and the remaining 2*size-1 nibbles are the digits.
// A writer puts 0xF in the sign nibble of a negative value and never writes a negative zero;
// a reader takes any nonzero sign nibble as negative.
constexpr int kMaxDecimalPrecision = 31;
constexpr std::uint8_t kNegativeSignNibble = 0xF;

constexpr std::size_t packedDecimalSize(int precision) {
    return static_cast<std::size_t>(precision / 2 + 1);
}

// Writes value as DECIMAL(precision, places) into bytes (packedDecimalSize(precision) long).
// Refused, leaving bytes untouched, when the value has more places or more integer digits
// than the field holds.
Outcome packDecimal(const Decimal& value, int precision, int places, std::span<std::uint8_t> bytes);

// Reads stored DECIMAL bytes with the given places. Refused when a digit nibble is above 9 or
// the value has more than 18 significant digits (only possible for fields wider than 18).
Result<Decimal> unpackDecimal(std::span<const std::uint8_t> bytes, int places);

// The stored value as plain text ("-12.50") for fields of any width up to 31 digits, as a
// dump shows it; refused when a digit nibble is above 9.
Result<std::string> packedDecimalText(std::span<const std::uint8_t> bytes, int places);

} // namespace shv::catalogue
