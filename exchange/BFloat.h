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

// Values too small for the format become 0. A value beyond its range, an infinity or a NaN is
// stored as 0 and answers false: it does not fit.
bool doubleToBFloat4(double value, std::span<std::uint8_t, 4> bytes);
bool doubleToBFloat8(double value, std::span<std::uint8_t, 8> bytes);

} // namespace shv::exchange
