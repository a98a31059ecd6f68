#pragma once

#include "storage/Status.h"
#include "storage/keys/Collation.h"
#include "storage/keys/KeyDescription.h"
#include "storage/keys/StringCollation.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shv::storage {

// The key value bytes of a row: every component encoded in order and concatenated, exactly
// `key.valueLength()` bytes. `oem` tells that the table keeps its strings in the OEM character
// set (the row itself is in the program's set, as after a read). A row shorter than the key's
// components is error 47 and leaves `value` untouched.
Status buildKeyValue(const KeyDescription& key, const Collation& collation, bool oem,
                     std::span<const std::uint8_t> row, std::vector<std::uint8_t>& value);

// buildKeyValue for the many rows of one build: the key byte of every character is worked out
// once, and `value` keeps its storage from row to row. The key and the collation must outlive
// the maker.
class KeyValueMaker {
public:
    KeyValueMaker(const KeyDescription& key, const Collation& collation, bool oem);
    Status make(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& value) const;

private:
    const KeyDescription& key_;
    const Collation& collation_;
    bool oem_;
    std::optional<CharacterKeyBytes> keyBytes_;
};

} // namespace shv::storage
