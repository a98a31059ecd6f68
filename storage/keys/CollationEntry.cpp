/*
 * Converts between a collation entry and its stored value, one flag byte followed by the collation
 * bytes; decoding refuses other lengths.
 */
#include "storage/keys/CollationEntry.h"

#include <algorithm>

namespace shv::storage {

std::array<std::uint8_t, CollationEntry::kValueSize> CollationEntry::encode() const {
    std::array<std::uint8_t, kValueSize> value{};
    value[0] = oem ? 1 : 0;
    std::copy(collation.bytes.begin(), collation.bytes.end(), value.begin() + 1);
    return value;
}

std::optional<CollationEntry> CollationEntry::decode(std::span<const std::uint8_t> value) {
    if (value.size() != kValueSize) {
        return std::nullopt;
    }
    // Skipping the flag leaves 1153 - 1 = 1152 bytes, the size fromBytes demands.
    auto collation = Collation::fromBytes(value.subspan(1));
    if (!collation) {
        return std::nullopt;
    }
    return CollationEntry{value[0] != 0, *collation};
}

} // namespace shv::storage
