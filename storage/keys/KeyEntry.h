#pragma once

#include "storage/Status.h"
#include "storage/container/Page.h"
#include "storage/keys/Collation.h"
#include "storage/keys/KeyDescription.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shv::storage {

// Which key an entry belongs to: the table id (held big-endian in the entry, so that a table's
// entries sort by id) and the key number, which is the entry's kind byte (0 to 239).
struct KeyAddress {
    std::uint32_t tableId = 0;
    std::uint8_t keyNumber = 0;
};

// A key entry of the entry tree.
//   key part:   table id (4, big-endian), key number (1), key value, and for keys with
//               duplicates the record id (4, big-endian)
//   value part: the record id (4, big-endian) for keys without duplicates, else empty
struct KeyEntry {
    std::vector<std::uint8_t> key;
    std::vector<std::uint8_t> value;

    friend bool operator==(const KeyEntry&, const KeyEntry&) = default;
};

inline constexpr std::size_t kKeyPrefixSize = 5; // table id + key number
inline constexpr std::size_t kRecordIdSize = 4;

// The entry for a key value (from buildKeyValue or from the build sorter) and a record id.
KeyEntry makeKeyEntry(bool duplicates, KeyAddress address, std::span<const std::uint8_t> keyValue,
                      std::uint32_t recordId);
// The same entry as the tree holds it: key part and value part in one buffer.
Entry makeKeyTreeEntry(bool duplicates, KeyAddress address, std::span<const std::uint8_t> keyValue,
                       std::uint32_t recordId);
// The same written over `entry`, which keeps its storage.
void assignKeyTreeEntry(bool duplicates, KeyAddress address, std::span<const std::uint8_t> keyValue,
                        std::uint32_t recordId, Entry& entry);

// The entry a row gives a key, or nullopt in `entry` when the key is optional and every
// component of the row is empty. Errors are those of buildKeyValue.
Status buildKeyEntry(const KeyDescription& key, const Collation& collation, bool oem,
                     KeyAddress address, std::span<const std::uint8_t> row, std::uint32_t recordId,
                     std::optional<KeyEntry>& entry);

// The record id an entry of a key carries (trailing the key part for keys with duplicates, in
// the value part otherwise); nullopt when the entry is too short to hold one or does not belong
// to a key of that kind.
std::optional<std::uint32_t> keyEntryRecordId(bool duplicates, std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> value);

// The key value bytes of an entry's key part (without prefix and trailing record id); empty
// when the key part is too short.
std::span<const std::uint8_t> keyEntryValue(bool duplicates, std::span<const std::uint8_t> key);

} // namespace shv::storage
