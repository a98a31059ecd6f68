#pragma once

#include "storage/Status.h"
#include "storage/table/EntryKeys.h"
#include "storage/tree/EntryTree.h"

#include <cstdint>
#include <optional>
#include <span>

namespace shv::storage {

// The bookkeeping entries of a table: one for the table itself (index 0xF3: row count and
// flags word) and one per key (entry count and rebuild mark).

// Looks the bookkeeping value of `index` up; a missing or malformed entry leaves `value` empty.
Status findBookkeeping(EntryTree& tree, std::uint32_t tableId, std::uint8_t index,
                       std::optional<BookkeepingValue>& value);
// Looks the bookkeeping values of the keys 0 to values.size() - 1 up in one walk over the table's
// bookkeeping entries (they lie side by side); a missing or malformed entry leaves its value
// empty, as findBookkeeping does.
Status findKeyBookkeepings(EntryTree& tree, std::uint32_t tableId,
                           std::span<std::optional<BookkeepingValue>> values);
// Reads the bookkeeping value of `index` (a key number, or entrykind::kTableItself). A missing
// entry or a value that is not two words is an internal failure (error 90).
Status readBookkeeping(EntryTree& tree, std::uint32_t tableId, std::uint8_t index,
                       BookkeepingValue& value);
// Stores it (the entry is inserted when missing). The file must be in write mode.
Status writeBookkeeping(EntryTree& tree, std::uint32_t tableId, std::uint8_t index,
                        const BookkeepingValue& value);

} // namespace shv::storage
