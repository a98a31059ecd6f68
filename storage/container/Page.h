#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// One entry of the tree: its bytes, of which the first keyLength are the key part.
struct Entry {
    std::vector<std::uint8_t> bytes;
    std::uint16_t keyLength = 0;

    std::span<const std::uint8_t> key() const { return {bytes.data(), keyLength}; }
    std::span<const std::uint8_t> value() const {
        return {bytes.data() + keyLength, bytes.size() - keyLength};
    }
    std::size_t length() const { return bytes.size(); }
};

// The entry with this key part and value part.
inline Entry makeEntry(std::span<const std::uint8_t> key, std::span<const std::uint8_t> value) {
    Entry entry;
    entry.bytes.reserve(key.size() + value.size());
    entry.bytes.assign(key.begin(), key.end());
    entry.bytes.insert(entry.bytes.end(), value.begin(), value.end());
    entry.keyLength = static_cast<std::uint16_t>(key.size());
    return entry;
}

// A page in memory: its entries in ascending order and, on index pages (level > 0), the page
// number of each entry's child.
struct Page {
    std::int32_t number = -1;
    std::uint8_t level = 0;
    std::uint16_t sizeEstimate = 13;
    std::vector<Entry> entries;
    std::vector<std::int32_t> children;

    bool isIndex() const { return level > 0; }
    // 13 + sum(entry length + 5), plus 4 per entry on index pages.
    std::uint32_t computeSizeEstimate() const;
};

} // namespace shv::storage
