#pragma once

#include "storage/Status.h"
#include "storage/driver/EntryChanges.h"
#include "storage/driver/KeyedTable.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shv::storage {

enum class RowChange { Add, Append, Put, Delete };

// What a row change does to one key's bookkeeping entry: its entry count moves by
// `countDelta`, and its rebuild mark is lowered to `lowerMarkTo` when given.
struct KeyBookkeepingChange {
    std::uint8_t key = 0;
    std::int32_t countDelta = 0;
    std::optional<std::uint32_t> lowerMarkTo;
};

// Keeps the key entries in step with a row change, key by key in key-number order, run-time
// indexes left out. `oldRow` is the row as stored (PUT, DELETE) and `newRow` the row as written
// (ADD, APPEND, PUT), both in the program's character set. APPEND and build-only keys touch no
// entries and only lower the rebuild mark. A new entry that would duplicate an entry of a key
// without duplicates undoes the entry changes made so far and fails with 40. The bookkeeping
// changes are returned for the caller to apply once the data row is written.
Status keepKeysInStep(KeyedTable& table, RowChange change,
                      std::optional<std::span<const std::uint8_t>> oldRow,
                      std::optional<std::span<const std::uint8_t>> newRow, std::uint32_t recordId,
                      EntryChanges& changes, std::vector<KeyBookkeepingChange>& bookkeeping);

// Writes the bookkeeping changes: counts moved, marks lowered. A key without its bookkeeping
// entry is error 5.
Status applyKeyBookkeeping(KeyedTable& table, EntryChanges& changes,
                           std::span<const KeyBookkeepingChange> bookkeeping);

} // namespace shv::storage
