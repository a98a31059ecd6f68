#pragma once

#include "storage/Status.h"
#include "storage/keys/KeyBookkeeping.h"
#include "storage/table/DefinitionBlocks.h"
#include "storage/table/EntryKeys.h"
#include "storage/tree/EntryTree.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace shv::storage {

// Reading and writing the entries a table owns, over a file's entry tree.

// Every entry whose key part starts with `prefix`, in order; the visitor may stop the walk by
// returning false. The walk continues from the last key visited, so the visitor may change the
// tree outside the range.
Status forEachWithPrefix(EntryTree& tree, Key prefix,
                         const std::function<bool(const Entry&)>& visit);
// Deletes every entry whose key part starts with `prefix`.
Status removeWithPrefix(EntryTree& tree, Key prefix);

// The table id in the name entry of `name` (none when there is no such table).
Status findTable(EntryTree& tree, std::string_view name, std::optional<std::uint32_t>& tableId);
// The name of the first table whose name entry comes after `name`.
Status nextTableName(EntryTree& tree, std::string_view name, std::optional<std::string>& next);

Status readDefinitionBlocks(EntryTree& tree, std::uint32_t tableId,
                            std::vector<DefinitionBlock>& blocks);
Status writeDefinitionBlocks(EntryTree& tree, std::uint32_t tableId,
                             std::span<const DefinitionBlock> blocks);

} // namespace shv::storage
