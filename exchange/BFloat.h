#pragma once

#include <cstdint>
#include <span>

namespace shv::exchange {

// BFLOAT4 and BFLOAT8: binary floating point with the exponent in the last byte (bias 128 for
// a mantissa 0.1xxx in binary, 0 meaning the value 0), the sign in the top bit of the byte
// before it, and the remaining mantissa bits in the lower bytes, least significant first.
// BFLOAT4 has 24 mantissa bits, BFLOAT8 56 (the leading 1 is implied in both).

double bfloat4ToDouble(std::span<const std::uint8_t, 4> bytes);
double bfloat8ToDouble(std::span<const std::uint8_t, 8> bytes);

// A value outside the range of the format, an infinity or a NaN is stored as 0; values too
// small for it become 0 too.
void doubleToBFloat4(double value, std::span<std::uint8_t, 4> bytes);
void doubleToBFloat8(double value, std::span<std::uint8_t, 8> bytes);

} // namespace shv::exchange
