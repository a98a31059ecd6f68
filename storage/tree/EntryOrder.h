#pragma once

#include "storage/container/Page.h"
#include "storage/container/PageView.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace shv::storage {

// The order of entries: key parts compared byte by byte as unsigned bytes over the shorter
// length; when they agree the shorter key part comes first. The value part never counts.
int compareKeys(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

inline bool keyLess(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return compareKeys(a, b) < 0;
}

// True when `key` starts with `prefix` (table-range searches check the entry they found).
bool hasPrefix(std::span<const std::uint8_t> key, std::span<const std::uint8_t> prefix);

// Positions in a page, whose entries are in entry order: how many entries have a key part below
// `key` (where an entry with that key belongs), and how many have one not above it.
std::size_t countBelow(const PageView& page, std::span<const std::uint8_t> key);
std::size_t countNotAbove(const PageView& page, std::span<const std::uint8_t> key);
inline std::size_t countBelow(const Page& page, std::span<const std::uint8_t> key) {
    return countBelow(PageView(page), key);
}
inline std::size_t countNotAbove(const Page& page, std::span<const std::uint8_t> key) {
    return countNotAbove(PageView(page), key);
}

// A separator for a child: a copy of the key part of the child's smallest entry, no value part.
Entry separatorFor(const Entry& smallest);

} // namespace shv::storage
