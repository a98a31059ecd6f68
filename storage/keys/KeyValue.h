#pragma once

#include "storage/Status.h"
#include "storage/keys/Collation.h"
#include "storage/keys/KeyDescription.h"

#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// The key value bytes of a row: every component encoded in order and concatenated, exactly
// `key.valueLength()` bytes. `oem` tells that the table keeps its strings in the OEM character
// set (the row itself is in the program's set, as after a read). A row shorter than the key's
// components is error 47 and leaves `value` untouched.
Status buildKeyValue(const KeyDescription& key, const Collation& collation, bool oem,
                     std::span<const std::uint8_t> row, std::vector<std::uint8_t>& value);

} // namespace shv::storage
