// The engine driver: ADD, APPEND, PUT and DELETE. The entries of one row change in this
// order: key entries in key-number order, then the data row, then the counts, then the memo
// blocks. A duplicate key undoes the key entries already changed, so the row, its keys and
// the counts are as before the call.
#include "storage/driver/KeySync.h"
#include "storage/driver/KeyedDriver.h"
#include "storage/driver/MemoStore.h"
#include "storage/driver/TableEntries.h"
#include "storage/table/RowImage.h"

#include <algorithm>

namespace shv::storage {
namespace {

Status adjustRowCount(KeyedTable& table, EntryChanges& changes, std::int32_t delta) {
    std::optional<BookkeepingValue> value;
    if (Status s = findBookkeeping(table.tree(), table.tableId, entrykind::kTableItself, value);
        !s) {
        return s;
    }
    if (!value) {
        return Status::failure(error::kAccessDenied); // the row-count entry is missing
    }
    value->count = static_cast<std::uint32_t>(static_cast<std::int64_t>(value->count) + delta);
    return changes.put(makeEntry(bookkeepingKey({table.tableId, entrykind::kTableItself}),
                                 bookkeepingValue(*value)));
}

// The row's entry, made in one buffer (a row is some 14.5 KB): its key, then the row as stored.
Entry dataRowEntry(KeyedTable& table, std::uint32_t recordId, std::span<const std::uint8_t> row) {
    const DataRowKeyBytes key = dataRowKeyBytes({table.tableId, recordId});
    Entry entry;
    entry.bytes.reserve(key.size() + row.size());
    entry.bytes.assign(key.begin(), key.end());
    entry.bytes.insert(entry.bytes.end(), row.begin(), row.end());
    entry.keyLength = static_cast<std::uint16_t>(key.size());
    if (table.oem) {
        convertRowToOem(table.stored.fields, std::span(entry.bytes).subspan(key.size()));
    }
    return entry;
}

// The status a row change that failed with `failure` ends with. Its entry changes are taken back,
// so the row, its keys and the counts are as before; not after error 90, when the table is
// damaged and nothing more is written to it. A failure to take them back is the result then.
Status undoFailedChange(EntryChanges& changes, Status failure) {
    if (failure.error != error::kFileSystemError) {
        if (Status undone = changes.undo(); !undone) {
            return undone;
        }
    }
    return failure;
}

} // namespace

Status KeyedDriver::writeRow(DeclaredFile& file, bool append) {
    KeyedTable& table = *tableOf(file);
    if (Status s = begin(table, true); !s) {
        return s;
    }
    std::array<std::uint8_t, 4> identifier{};
    if (Status s = checked(table, table.file->issueIdentifier(identifier)); !s) {
        return s;
    }
    const std::uint32_t recordId = identifierFrom(identifier);
    // Nothing below changes the record buffer, so the row is read where it is.
    const std::span<const std::uint8_t> row(file.record.data(), table.usedLayout.recordLength);
    EntryChanges changes(table.tree());
    std::vector<KeyBookkeepingChange> bookkeeping;
    Status s = keepKeysInStep(table, append ? RowChange::Append : RowChange::Add, std::nullopt,
                              std::span<const std::uint8_t>(row), recordId, changes, bookkeeping);
    if (s.ok()) {
        s = changes.insert(dataRowEntry(table, recordId, row));
    }
    if (s.ok()) {
        s = adjustRowCount(table, changes, +1);
    }
    if (s.ok()) {
        s = applyKeyBookkeeping(table, changes, bookkeeping);
    }
    if (s.ok()) {
        s = writeRowMemos(table, changes, recordId, file.memos);
    }
    if (!s.ok()) {
        return checked(table, undoFailedChange(changes, s));
    }
    if (!append) {
        releaseHold(table);
        table.current = recordId;
        table.readImage.assign(row);
        table.readWithoutMemos = false;
        table.memoImage.clear();
    }
    return Status::success();
}

Status KeyedDriver::add(DeclaredFile& file) {
    return writeRow(file, false);
}

Status KeyedDriver::append(DeclaredFile& file) {
    return writeRow(file, true);
}

Status KeyedDriver::beginCurrentRowChange(KeyedTable& table, std::uint32_t& recordId) {
    recordId = table.current;
    if (recordId == 0) {
        return Status::failure(error::kRecordNotAvailable);
    }
    return begin(table, true);
}

Status KeyedDriver::put(DeclaredFile& file) {
    KeyedTable& table = *tableOf(file);
    std::uint32_t recordId = 0;
    if (Status s = beginCurrentRowChange(table, recordId); !s) {
        return s;
    }
    if (table.heldRecord != recordId) {
        releaseHold(table);
        bool heldHere = false;
        if (const int e = takeLockByte(table, recordId, heldHere); e != 0) {
            return Status::failure(e);
        }
        table.heldRecord = recordId;
    }
    // Whatever happens below, the hold ends with the PUT.
    struct HoldEnd {
        KeyedDriver& driver;
        KeyedTable& table;
        ~HoldEnd() { driver.releaseHold(table); }
    } holdEnd{*this, table};

    std::optional<std::vector<std::uint8_t>> stored;
    if (Status s = storedRow(table, recordId, stored); !s) {
        return s;
    }
    if (!stored) {
        return Status::failure(error::kRecordNotAvailable);
    }
    if (file.state.has(statebit::kWatchArmed)) {
        std::vector<std::vector<std::uint8_t>> memoBlocksNow;
        if (Status s = rowMemoBlocks(table, recordId, memoBlocksNow); !s) {
            return s;
        }
        if (table.readImage != *stored || memoBlocksNow != table.memoImage) {
            return Status::failure(error::kRecordChangedByAnotherStation);
        }
    }
    const std::vector<std::uint8_t> row(file.record.begin(),
                                        file.record.begin() + table.usedLayout.recordLength);
    EntryChanges changes(table.tree());
    Status s;
    if (row != *stored) {
        std::vector<KeyBookkeepingChange> bookkeeping;
        s = keepKeysInStep(table, RowChange::Put, std::span<const std::uint8_t>(*stored),
                           std::span<const std::uint8_t>(row), recordId, changes, bookkeeping);
        if (s.ok()) {
            s = changes.put(dataRowEntry(table, recordId, row));
        }
        if (s.ok()) {
            s = applyKeyBookkeeping(table, changes, bookkeeping);
        }
    }
    if (s.ok() && !table.readWithoutMemos) {
        s = writeRowMemos(table, changes, recordId, file.memos);
    }
    if (!s.ok()) {
        return checked(table, undoFailedChange(changes, s));
    }
    table.readImage.assign(row);
    if (file.state.has(statebit::kWatchArmed) || !table.memoImage.empty()) {
        (void)rowMemoBlocks(table, recordId, table.memoImage);
    }
    return Status::success();
}

Status KeyedDriver::deleteRow(DeclaredFile& file) {
    KeyedTable& table = *tableOf(file);
    std::uint32_t recordId = 0;
    if (Status s = beginCurrentRowChange(table, recordId); !s) {
        return s;
    }
    if (table.heldRecord != recordId) {
        // Held by another: the row is not available to delete.
        bool heldHere = false;
        if (takeLockByte(table, recordId, heldHere) != 0) {
            return Status::failure(error::kRecordNotAvailable);
        }
        dropLockByte(table, recordId);
    }
    std::optional<std::vector<std::uint8_t>> stored;
    if (Status s = storedRow(table, recordId, stored); !s) {
        return s;
    }
    if (!stored) {
        return Status::failure(error::kRecordNotAvailable);
    }
    EntryChanges changes(table.tree());
    std::vector<KeyBookkeepingChange> bookkeeping;
    Status s = changes.remove(dataRowKey({table.tableId, recordId}));
    if (s.ok()) {
        s = keepKeysInStep(table, RowChange::Delete, std::span<const std::uint8_t>(*stored),
                           std::nullopt, recordId, changes, bookkeeping);
    }
    if (s.ok()) {
        s = adjustRowCount(table, changes, -1);
    }
    if (s.ok()) {
        s = applyKeyBookkeeping(table, changes, bookkeeping);
    }
    if (s.ok()) {
        s = deleteRowMemos(table, changes, recordId);
    }
    if (!s.ok()) {
        return checked(table, undoFailedChange(changes, s));
    }
    releaseHold(table);
    table.current = 0;
    return Status::success();
}

} // namespace shv::storage
