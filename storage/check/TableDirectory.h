#pragma once

#include "storage/Status.h"
#include "storage/tree/EntryTree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shv::storage {

// A table as its name entry gives it: the stored (upper-case) name and the table id.
struct NamedTable {
    std::string name;
    std::uint32_t tableId = 0;
    friend bool operator==(const NamedTable&, const NamedTable&) = default;
};

// The tables of a file in the order of their name entries (by name). Run inside an operation
// of the file. A name entry whose value is not a 4-byte table id is left out; the table check
// reports it.
Status listTables(EntryTree& tree, std::vector<NamedTable>& tables);

} // namespace shv::storage
