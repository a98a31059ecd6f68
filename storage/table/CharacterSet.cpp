// Program <-> OEM character set conversion.
//
// The program keeps text in Windows-1252; OEM tables keep it in code page 850 (multilingual
// Latin-1, the OEM set that covers the same Western European letters). Both sets agree on the
// lower half 00h-7Fh, so only the upper half is translated.
//
// The tables are derived at compile time from the two upper halves written as Unicode: a byte of
// one set maps to the byte of the other set that holds the same character. Characters with no
// counterpart (the box-drawing signs of code page 850; the typographic quotes, dashes, euro sign
// and the five unassigned positions 81h, 8Dh, 8Fh, 90h, 9Dh of Windows-1252) are paired with each
// other's leftover positions in ascending order. That makes each direction a bijection and the
// other direction its inverse, so program -> OEM -> program (and OEM -> program -> OEM) gives
// back every one of the 256 bytes unchanged: converting a row to OEM and back never loses text.
#include "storage/table/CharacterSet.h"

#include "base/Windows1252.h"

#include <array>
#include <cstddef>

namespace shv::storage {
namespace {

using UpperHalf = std::array<char16_t, 128>;

// Code page 850, bytes 80h-FFh.
constexpr UpperHalf kOemUpper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0, // F8
};

// Windows-1252, bytes 80h-FFh, from the base library's table; 0 marks the five unassigned
// positions.
constexpr UpperHalf programUpperHalf() {
    UpperHalf half{};
    for (std::size_t i = 0; i < half.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(0x80 + i);
        half[i] = base::windows1252Defined(byte)
                      ? static_cast<char16_t>(base::windows1252ToUnicode(byte))
                      : char16_t{0};
    }
    return half;
}

constexpr UpperHalf kProgramUpper = programUpperHalf();

using Table = std::array<std::uint8_t, 256>;

// The map from set `from` to set `to`: same character where both hold it, otherwise the n-th
// leftover position of `from` goes to the n-th leftover position of `to`.
constexpr Table buildTable(const UpperHalf& from, const UpperHalf& to) {
    Table table{};
    for (std::size_t i = 0; i < 128; ++i)
        table[i] = static_cast<std::uint8_t>(i);
    std::array<bool, 128> toTaken{};
    std::array<bool, 128> fromDone{};
    for (std::size_t f = 0; f < 128; ++f) {
        if (from[f] == 0)
            continue;
        for (std::size_t t = 0; t < 128; ++t) {
            if (to[t] == from[f]) {
                table[128 + f] = static_cast<std::uint8_t>(128 + t);
                toTaken[t] = true;
                fromDone[f] = true;
                break;
            }
        }
    }
    std::size_t nextFree = 0;
    for (std::size_t f = 0; f < 128; ++f) {
        if (fromDone[f])
            continue;
        while (toTaken[nextFree])
            ++nextFree;
        table[128 + f] = static_cast<std::uint8_t>(128 + nextFree);
        toTaken[nextFree] = true;
    }
    return table;
}

constexpr Table kProgramToOem = buildTable(kProgramUpper, kOemUpper);
constexpr Table kOemToProgram = buildTable(kOemUpper, kProgramUpper);

constexpr bool inverses(const Table& a, const Table& b) {
    for (std::size_t i = 0; i < 256; ++i)
        if (b[a[i]] != i)
            return false;
    return true;
}

static_assert(inverses(kProgramToOem, kOemToProgram) && inverses(kOemToProgram, kProgramToOem),
              "the character set conversion must round-trip every byte");

} // namespace

std::uint8_t programToOem(std::uint8_t byte) {
    return kProgramToOem[byte];
}

std::uint8_t oemToProgram(std::uint8_t byte) {
    return kOemToProgram[byte];
}

void programToOem(std::span<std::uint8_t> bytes) {
    for (auto& b : bytes)
        b = kProgramToOem[b];
}

void oemToProgram(std::span<std::uint8_t> bytes) {
    for (auto& b : bytes)
        b = kOemToProgram[b];
}

} // namespace shv::storage
