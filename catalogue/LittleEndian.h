#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace shv::catalogue {

// A SHORT or LONG field as it lies in a row: the integer's bytes, little-endian. Held as a
// byte array so the record has no padding, alignment 1 and no unaligned integer access.
template <class Integer> struct LittleEndian {
    static_assert(std::is_integral_v<Integer>);
    using Unsigned = std::make_unsigned_t<Integer>;

    std::array<std::uint8_t, sizeof(Integer)> bytes{};

    LittleEndian() = default;
    LittleEndian(Integer value) { set(value); }

    Integer get() const {
        Unsigned value = 0;
        for (std::size_t i = sizeof(Integer); i-- > 0;) {
            value = static_cast<Unsigned>(value << 8 | bytes[i]);
        }
        return static_cast<Integer>(value); // modular since C++20
    }
    void set(Integer value) {
        auto bits = static_cast<Unsigned>(value);
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(bits & 0xFF);
            bits = static_cast<Unsigned>(bits >> 8);
        }
    }

    operator Integer() const { return get(); }
    LittleEndian& operator=(Integer value) {
        set(value);
        return *this;
    }
};

using ShortField = LittleEndian<std::int16_t>; // SHORT
using LongField = LittleEndian<std::int32_t>;  // LONG

static_assert(sizeof(ShortField) == 2 && alignof(ShortField) == 1);
static_assert(sizeof(LongField) == 4 && alignof(LongField) == 1);

} // namespace shv::catalogue
