/*
 * Steps through a table's data rows by searching the tree anew on each call from the last key
 * returned, and stops at the first key outside the table's data row prefix.
 */
#include "storage/keys/TableRowScan.h"

#include "storage/keys/KeyBuild.h"
#include "storage/table/EntryKeys.h"
#include "storage/table/RowImage.h"
#include "storage/tree/EntryOrder.h"

#include <algorithm>

namespace shv::storage {

TableRowScan::TableRowScan(EntryTree& tree, std::uint32_t tableId,
                           const StoredDefinition& definition, bool oem,
                           std::span<std::uint8_t> row, std::uint32_t fromRecordId)
    : tree_(tree), definition_(definition), oem_(oem), row_(row),
      position_(dataRowKey({tableId, fromRecordId})),
      rowPrefix_(tableKindPrefix(tableId, entrykind::kDataRow)) {}

Status TableRowScan::next(std::uint32_t& recordId, bool& done) {
    // The row is copied straight from its page into the row buffer.
    std::optional<EntrySpan> entry;
    Status found = Status::success();
    // The starting id is inclusive, so the first call tries the exact key before the one after it.
    // With rows 3 and 7 and a start of 5, the exact search finds nothing and the second gives 7.
    if (!started_) {
        found = tree_.findSpan(position_, entry);
    }
    if (found && !entry) {
        found = tree_.firstAfterSpan(position_, entry);
    }
    if (!found) {
        return found;
    }
    started_ = true;
    if (!entry || !hasPrefix(entry->key(), rowPrefix_)) {
        done = true;
        return Status::success();
    }
    const std::optional<DataRowKey> key = parseDataRowKey(entry->key());
    // Checked before the copy, which would otherwise overrun the row buffer on a longer value.
    if (!key || entry->value().size() != row_.size()) {
        return Status::corrupt(status::kBadDataRow);
    }
    std::copy(entry->value().begin(), entry->value().end(), row_.begin());
    if (oem_) {
        // Converts the copy in the buffer, not the stored row.
        convertRowFromOem(definition_.fields, row_);
    }
    position_.assign(entry->key().begin(), entry->key().end());
    recordId = key->recordId;
    done = false;
    return Status::success();
}

} // namespace shv::storage
