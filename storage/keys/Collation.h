#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace shv::storage {

// A table's collation: 1152 bytes stored with the table and used for its string key bytes.
//   0-255 sort table, 256-511 OEM sort table, 512-767 case table, 768-1023 character classes
//   (bit 0 upper-case letter, bit 1 lower-case letter, bit 2 digit), 1024-1087 expansion slots
//   (character, first replacement, second replacement, 0; ended by character 0),
//   1088-1151 the same slots in the OEM character set.
struct Collation {
    static constexpr std::size_t kSize = 1152;
    static constexpr std::size_t kSortTable = 0;
    static constexpr std::size_t kOemSortTable = 256;
    static constexpr std::size_t kCaseTable = 512;
    static constexpr std::size_t kClasses = 768;
    static constexpr std::size_t kExpansions = 1024;
    static constexpr std::size_t kOemExpansions = 1088;
    static constexpr std::size_t kExpansionSlots = 16;
    static constexpr std::size_t kSlotSize = 4;

    // Bits of a character's class byte.
    static constexpr std::uint8_t kUpperCase = 0x01;
    static constexpr std::uint8_t kLowerCase = 0x02;
    static constexpr std::uint8_t kDigit = 0x04;

    // What an expanded character becomes: two output characters (the second may be 0, which
    // is output as a 0 byte).
    struct Expansion {
        std::uint8_t first = 0;
        std::uint8_t second = 0;
    };

    std::array<std::uint8_t, kSize> bytes{};

    // The running program's collation: identity sort tables, A-Z <-> a-z, classes for letters
    // and digits, no expansions.
    static Collation programDefault();

    // A collation as stored in a table's collation entry; nullopt unless exactly kSize bytes.
    static std::optional<Collation> fromBytes(std::span<const std::uint8_t> stored);

    std::uint8_t sortByte(std::uint8_t c) const { return bytes[kSortTable + c]; }
    std::uint8_t oemSortByte(std::uint8_t c) const { return bytes[kOemSortTable + c]; }
    std::uint8_t otherCase(std::uint8_t c) const { return bytes[kCaseTable + c]; }
    std::uint8_t characterClass(std::uint8_t c) const { return bytes[kClasses + c]; }

    // Lower-case form for case-insensitive keys: only characters classed as upper-case letters
    // change, to their case-table counterpart.
    std::uint8_t foldCase(std::uint8_t c) const {
        return (characterClass(c) & kUpperCase) != 0 ? otherCase(c) : c;
    }
    // Upper-case form (table names): only characters classed as lower-case letters change.
    std::uint8_t upperCase(std::uint8_t c) const {
        return (characterClass(c) & kLowerCase) != 0 ? otherCase(c) : c;
    }

    // Whether any program-character-set slot is in use (the default has none).
    bool hasExpansions() const { return bytes[kExpansions] != 0; }
    // The expansion of `c` in the program-character-set slots, if it has one. The slots are
    // read up to the first whose character is 0, so character 0 never expands.
    std::optional<Expansion> expansionOf(std::uint8_t c) const;

    friend bool operator==(const Collation&, const Collation&) = default;
};

} // namespace shv::storage
