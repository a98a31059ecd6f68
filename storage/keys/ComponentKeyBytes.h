#pragma once

#include "storage/keys/Collation.h"
#include "storage/keys/KeyDescription.h"
#include "storage/keys/StringCollation.h"

#include <cstdint>
#include <span>

namespace shv::storage {

// How a table turns string characters into key bytes: its collation, whether its strings are
// kept in the OEM character set, and whether the key ignores case.
struct StringKeyRules {
    const Collation& collation;
    bool oem = false;
    bool foldCase = false;
    // The same rules as a table of each character's key byte, when the caller worked it out
    // (see characterKeyBytes); null otherwise.
    const CharacterKeyBytes* keyBytes = nullptr;
};

// Writes the key bytes of one component. `field` and `out` both have the component's size.
// Numbers become big-endian with their sign adjusted so that unsigned byte order is numeric
// order, strings go through the collation, and the bytes of a descending component (or of a
// negative real or decimal in an ascending one) are complemented.
void encodeKeyComponent(const KeyComponentLayout& component, std::span<const std::uint8_t> field,
                        const StringKeyRules& rules, std::span<std::uint8_t> out);

} // namespace shv::storage
