#pragma once

#include <array>
#include <cstdint>

namespace shv::storage {

// A table's collation: 1152 bytes stored with the table and used for its string key bytes.
//   0-255 sort table, 256-511 OEM sort table, 512-767 case table, 768-1023 character classes
//   (bit 0 upper-case letter, bit 1 lower-case letter, bit 2 digit), 1024-1087 expansion slots
//   (character, first replacement, second replacement, 0; ended by character 0),
//   1088-1151 the same slots in the OEM character set.
struct Collation {
    static constexpr std::size_t kSize = 1152;
    std::array<std::uint8_t, kSize> bytes{};

    // The running program's collation: identity sort tables, A-Z <-> a-z, classes for letters
    // and digits, no expansions.
    static Collation programDefault();
};

} // namespace shv::storage
