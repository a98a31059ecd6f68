#pragma once

#include "storage/keys/KeyEntry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// Search keys for positioning on a key and finding rows through it. They are key parts to hand
// to the entry tree's exact, first-after and last-before searches.

// Start of the key: first-after this prefix (table id, key number).
std::vector<std::uint8_t> keyRangeStart(KeyAddress address);
// End of the key: last-before the prefix read as a number plus one (key number + 1).
std::vector<std::uint8_t> keyRangeEnd(KeyAddress address);
// Whether an entry found by a range search still belongs to the key.
bool belongsToKey(std::span<const std::uint8_t> entryKey, KeyAddress address);

// The key part of the entry for a key value and a record id; for keys without duplicates the
// record id is not part of it.
std::vector<std::uint8_t> keySearchKey(bool duplicates, KeyAddress address,
                                       std::span<const std::uint8_t> keyValue,
                                       std::uint32_t recordId);
// Positioning by key value: forward with record id 0 (exact, else first after), backward with
// record id 0xFFFFFFFF (exact, else last before).
std::vector<std::uint8_t> forwardSearchKey(bool duplicates, KeyAddress address,
                                           std::span<const std::uint8_t> keyValue);
std::vector<std::uint8_t> backwardSearchKey(bool duplicates, KeyAddress address,
                                            std::span<const std::uint8_t> keyValue);

// Finding a row by key value: the key part without the trailing record id. For keys without
// duplicates it is the exact key part to look up; for keys with duplicates search first-after
// forwardSearchKey and accept the entry when hasKeyValue holds.
std::vector<std::uint8_t> findByValueKey(KeyAddress address,
                                         std::span<const std::uint8_t> keyValue);
// Whether an entry's key part carries exactly the key value of `findKey` (from findByValueKey).
bool hasKeyValue(bool duplicates, std::span<const std::uint8_t> entryKey,
                 std::span<const std::uint8_t> findKey);

} // namespace shv::storage
