#pragma once

#include "storage/tree/EntryTree.h"
#include "storage/tree/PhysicalFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace shv::storage {

// What the table check found: one line per problem (empty = sound) and the tables it saw.
struct TableCheckReport {
    struct Table {
        std::string name;
        std::uint32_t tableId = 0;
        std::size_t rows = 0; // data rows found
    };
    std::vector<std::string> problems;
    std::vector<Table> tables;

    bool ok() const { return problems.empty(); }
    std::size_t rows() const;
    void add(std::string problem) { problems.push_back(std::move(problem)); }
};

// The table-level check of a file's entries, beside the tree layer's physical check
// (IntegrityChecker.h). For every table named by a name entry:
//   - its definition blocks join and decode, and the definition is valid;
//   - its bookkeeping entries exist for the table and each key, and none for keys it lacks;
//   - the row count equals the number of data rows, every data row is as long as the record,
//     and every key's entry count equals the number of its entries;
//   - a collation entry, when there is one, is well formed;
//   - every complete key (rebuild mark 0) has exactly the entries its rows produce; a key with
//     a rebuild mark has exactly those entries for the rows below the mark (from the mark on,
//     entries may be missing or stale); a run-time index has no entries and zero bookkeeping;
//   - every memo block belongs to an existing row and a declared memo.
// Entries of no named table, entries of unknown kinds and entries of keys the table does not
// declare are problems too. Runs as one read operation of the file; changes not yet committed
// are not looked at.
TableCheckReport checkTables(PhysicalFile& file);

// The same over a tree, inside an operation the caller runs.
void checkTables(EntryTree& tree, TableCheckReport& report);

} // namespace shv::storage
