/*
 * Builds the default collation, takes over a stored one, and looks up character expansions. All
 * parts live in one byte array addressed by fixed offsets, so storing or comparing a collation
 * needs no conversion.
 */
#include "storage/keys/Collation.h"

#include <algorithm>

namespace shv::storage {

Collation Collation::programDefault() {
    Collation c;
    for (std::size_t i = 0; i < 256; ++i) {
        c.bytes[kSortTable + i] = static_cast<std::uint8_t>(i);
        c.bytes[kOemSortTable + i] = static_cast<std::uint8_t>(i);
    }
    // Every character without a case pair keeps 0 in the case table and class 0.
    constexpr std::uint8_t kCaseDistance = 'a' - 'A';
    for (std::uint8_t u = 'A'; u <= 'Z'; ++u) {
        const auto l = static_cast<std::uint8_t>(u + kCaseDistance);
        // Each letter points to its partner: entry 65 ('A') holds 97 ('a') and entry 97 holds 65.
        c.bytes[kCaseTable + u] = l;
        c.bytes[kCaseTable + l] = u;
        c.bytes[kClasses + u] = kUpperCase;
        c.bytes[kClasses + l] = kLowerCase;
    }
    for (std::uint8_t d = '0'; d <= '9'; ++d) {
        c.bytes[kClasses + d] = kDigit;
    }
    return c;
}

std::optional<Collation> Collation::fromBytes(std::span<const std::uint8_t> stored) {
    if (stored.size() != kSize) {
        return std::nullopt;
    }
    Collation c;
    std::copy(stored.begin(), stored.end(), c.bytes.begin());
    return c;
}

std::optional<Collation::Expansion> Collation::expansionOf(std::uint8_t c) const {
    // Character 0 marks the end of the slots and so cannot be looked up.
    if (c == 0) {
        return std::nullopt;
    }
    for (std::size_t slot = 0; slot < kExpansionSlots; ++slot) {
        // Slot 2 starts at 1024 + 2 * 4 = 1032. Slots in use must be contiguous, as the first
        // empty one ends the search.
        const std::size_t at = kExpansions + slot * kSlotSize;
        const std::uint8_t character = bytes[at];
        if (character == 0) {
            break;
        }
        if (character == c) {
            return Expansion{bytes[at + 1], bytes[at + 2]};
        }
    }
    return std::nullopt;
}

} // namespace shv::storage
