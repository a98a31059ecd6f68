#pragma once

#include "storage/keys/Collation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace shv::storage {

// The value part of a table's collation entry: the OEM flag byte (1 when the table keeps its
// strings in the OEM character set, else 0), then the 1152-byte collation.
struct CollationEntry {
    static constexpr std::size_t kValueSize = 1 + Collation::kSize;

    bool oem = false;
    Collation collation;

    std::array<std::uint8_t, kValueSize> encode() const;
    // nullopt unless the value has exactly kValueSize bytes. Any nonzero flag byte reads as OEM.
    static std::optional<CollationEntry> decode(std::span<const std::uint8_t> value);
};

} // namespace shv::storage
