#pragma once

#include "storage/container/Page.h"

#include <cstdint>
#include <span>

namespace shv::storage {

// The tree entry with this key part and value part.
inline Entry treeEntry(std::span<const std::uint8_t> key, std::span<const std::uint8_t> value) {
    Entry entry;
    entry.bytes.reserve(key.size() + value.size());
    entry.bytes.assign(key.begin(), key.end());
    entry.bytes.insert(entry.bytes.end(), value.begin(), value.end());
    entry.keyLength = static_cast<std::uint16_t>(key.size());
    return entry;
}

} // namespace shv::storage
