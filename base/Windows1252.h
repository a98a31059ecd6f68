#pragma once

#include <array>
#include <cstdint>

namespace shv::base {

// Windows-1252, the character set of every text in a catalogue file: the one table of what each
// byte stands for, for the conversions to Unicode at the edges and to the OEM set of OEM tables.
//
// Bytes 00-7F and A0-FF are the Unicode characters of the same number. Bytes 80-9F are the
// twenty-seven printable characters Windows-1252 puts there (80 is the euro sign, 99 the trade
// mark sign, ...) and five bytes the set leaves undefined, 81, 8D, 8F, 90 and 9D; this table
// gives those the C1 control character of the same number, as the operating systems' own
// converters do.
inline constexpr std::array<char16_t, 32> kWindows1252From80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// The Unicode character a byte stands for (an undefined byte: the C1 control of its number).
constexpr char32_t windows1252ToUnicode(std::uint8_t byte) {
    return byte >= 0x80 && byte <= 0x9F ? kWindows1252From80[byte - 0x80] : char32_t{byte};
}

// Whether the set assigns the byte a character: all but 81, 8D, 8F, 90 and 9D.
constexpr bool windows1252Defined(std::uint8_t byte) {
    return byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D;
}

} // namespace shv::base
