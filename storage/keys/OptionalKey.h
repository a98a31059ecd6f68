#pragma once

#include "storage/keys/KeyDescription.h"

#include <cstdint>
#include <span>

namespace shv::storage {

// Whether one component's field bytes count as empty for an optional key: a STRING or GROUP
// when every byte is a blank, a CSTRING or PSTRING when its first byte is 0, any other type
// when every byte is 0.
bool isEmptyComponent(FieldType type, std::span<const std::uint8_t> field);

// Whether an optional key gives the row no entry: every component is empty. Keys that are not
// optional always give an entry. The row must reach `key.rowExtent()`.
bool skipsRow(const KeyDescription& key, std::span<const std::uint8_t> row);

} // namespace shv::storage
