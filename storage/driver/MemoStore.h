#pragma once

#include "storage/Status.h"
#include "storage/driver/EntryChanges.h"
#include "storage/driver/KeyedTable.h"

#include <cstdint>
#include <vector>

namespace shv::storage {

// A row's memos as memo block entries. The buffers are in the program's character set; an OEM
// table stores text memos (not BINARY ones) in the OEM set.

// Writes every memo of the row: blocks no longer needed are deleted, only blocks whose bytes
// changed are written.
Status writeRowMemos(KeyedTable& table, EntryChanges& changes, std::uint32_t recordId,
                     const std::vector<std::vector<std::uint8_t>>& memos);
// Fills the memo buffers from the row's blocks (a MEMO padded with blanks).
Status readRowMemos(KeyedTable& table, std::uint32_t recordId,
                    std::vector<std::vector<std::uint8_t>>& memos);
Status deleteRowMemos(KeyedTable& table, EntryChanges& changes, std::uint32_t recordId);

} // namespace shv::storage
