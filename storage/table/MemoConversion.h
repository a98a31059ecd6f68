#pragma once

#include "storage/table/StoredDefinition.h"

#include <cstdint>
#include <span>

namespace shv::storage {

// Memo text of an OEM table is converted between the character sets like the row's strings,
// over the whole memo buffer, unless the memo is BINARY.
bool memoIsConverted(const StoredMemo& memo);
void convertMemoToOem(const StoredMemo& memo, std::span<std::uint8_t> bytes);
void convertMemoFromOem(const StoredMemo& memo, std::span<std::uint8_t> bytes);

} // namespace shv::storage
