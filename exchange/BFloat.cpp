/*
 * Packs doubles into the 4-byte and 8-byte BFLOAT forms and unpacks them again. Two templates on
 * the byte count do the work, and the public functions pick the size. Both treat the mantissa as a
 * whole number of 24 or 56 bits whose top bit is implied, which frees that place for the sign.
 */
#include "exchange/BFloat.h"

#include <algorithm>
#include <cmath>

namespace shv::exchange {
namespace {

// Bytes [0, N-1) hold the mantissa below its implied leading bit; byte N-1 the exponent.
template <std::size_t N> double toDouble(std::span<const std::uint8_t, N> bytes) {
    const int exponent = bytes[N - 1];
    // Exponent 0 means the value 0, whatever the other bytes hold.
    if (exponent == 0)
        return 0.0;
    constexpr int mantissaBits = 8 * (static_cast<int>(N) - 1); // with the implied bit
    std::uint64_t mantissa = 0;
    for (std::size_t i = N - 1; i-- > 0;)
        mantissa = mantissa << 8 | bytes[i];
    const bool negative = (bytes[N - 2] & 0x80) != 0;
    // The bytes 00 00 00 81 give mantissa 2^23 and exponent 129, so the value is 2^23 x 2^(129 -
    // 128 - 24) = 1.
    mantissa |= std::uint64_t{1} << (mantissaBits - 1); // the sign bit's place holds the 1
    // value = 0.1xxx (binary) x 2^(exponent - 128)
    const double value = std::ldexp(static_cast<double>(mantissa), exponent - 128 - mantissaBits);
    return negative ? -value : value;
}

template <std::size_t N> bool fromDouble(double value, std::span<std::uint8_t, N> bytes) {
    // Zeroing first lets every early return below leave a stored 0.
    std::fill(bytes.begin(), bytes.end(), 0);
    if (!std::isfinite(value))
        return false;
    if (value == 0.0)
        return true;
    constexpr int mantissaBits = 8 * (static_cast<int>(N) - 1);
    const bool negative = value < 0;
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(value), &binaryExponent); // [0.5, 1)
    auto mantissa = static_cast<std::uint64_t>(std::llround(std::ldexp(fraction, mantissaBits)));
    // For BFLOAT4 a fraction just below 1 can round to 2^24, one bit too many; halving it and
    // raising the exponent keeps the value.
    if (mantissa >> mantissaBits) { // rounded up to 1.0
        mantissa >>= 1;
        ++binaryExponent;
    }
    const int exponent = binaryExponent + 128;
    // Tested after the rounding, which can lift the exponent from 255 to 256.
    if (exponent > 255)
        return false;
    if (exponent < 1)
        return true; // too small: 0
    for (std::size_t i = 0; i + 1 < N; ++i)
        bytes[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    bytes[N - 2] = static_cast<std::uint8_t>((bytes[N - 2] & 0x7F) | (negative ? 0x80 : 0));
    bytes[N - 1] = static_cast<std::uint8_t>(exponent);
    return true;
}

} // namespace

double bfloat4ToDouble(std::span<const std::uint8_t, 4> bytes) {
    return toDouble<4>(bytes);
}
// The 56 mantissa bits exceed the 53 of a double, so the lowest ones may be rounded away.
double bfloat8ToDouble(std::span<const std::uint8_t, 8> bytes) {
    return toDouble<8>(bytes);
}
bool doubleToBFloat4(double value, std::span<std::uint8_t, 4> bytes) {
    return fromDouble<4>(value, bytes);
}
bool doubleToBFloat8(double value, std::span<std::uint8_t, 8> bytes) {
    return fromDouble<8>(value, bytes);
}

} // namespace shv::exchange
