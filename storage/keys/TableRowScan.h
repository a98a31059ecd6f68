#pragma once

#include "storage/Status.h"
#include "storage/table/StoredDefinition.h"
#include "storage/tree/EntryTree.h"

#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// Walks a table's data rows from a record id on, in record-id order, copying each into a row
// buffer as a read gives it (converted from the OEM character set for OEM tables). A data row
// whose length is not the record length is an internal failure (error 90).
class TableRowScan {
public:
    // `row` is the first record-length bytes of the row buffer.
    TableRowScan(EntryTree& tree, std::uint32_t tableId, const StoredDefinition& definition,
                 bool oem, std::span<std::uint8_t> row, std::uint32_t fromRecordId);

    // The next row: the first at or above `fromRecordId`, then each after the last one given;
    // `done` when there is none, with the buffer untouched.
    Status next(std::uint32_t& recordId, bool& done);
    std::span<const std::uint8_t> row() const { return row_; }

private:
    EntryTree& tree_;
    const StoredDefinition& definition_;
    bool oem_;
    std::span<std::uint8_t> row_;
    std::vector<std::uint8_t> position_;  // the first row's key, then the last row's key
    std::vector<std::uint8_t> rowPrefix_; // table id, data row kind
    bool started_ = false;
};

} // namespace shv::storage
