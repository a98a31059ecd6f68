// The engine driver: POSITION, POINTER, RECORDS, BYTES and DUPLICATE, and the locks and
// requests of HOLD, RELEASE, WATCH, NOMEMO, LOCK and UNLOCK.
#include "storage/driver/KeyedDriver.h"
#include "storage/driver/TableEntries.h"
#include "storage/keys/KeyEntry.h"
#include "storage/keys/KeySearch.h"
#include "storage/keys/OptionalKey.h"

#include <chrono>

namespace shv::storage {

// The position is the 4 id bytes followed, for a key order, by the key value; reget splits it at
// the same place. The value comes from the read image and not from the record buffer, so fields
// the program has changed since the read do not alter it.
Status KeyedDriver::position(DeclaredFile& file, int key, std::string& position) {
    KeyedTable& table = *tableOf(file);
    const auto id = identifierBytes(table.current);
    position.assign(id.begin(), id.end());
    if (key != kFileOrder) {
        std::vector<std::uint8_t> value;
        if (Status s = keyValueOf(table, key, table.readImage.bytes(), value); !s) {
            return s;
        }
        position.append(value.begin(), value.end());
    }
    return Status::success();
}

// The id is the same in each order, and 0 when there is no current row.
Status KeyedDriver::pointer(DeclaredFile& file, int key, std::uint32_t& recordId) {
    (void)key;
    recordId = tableOf(file)->current;
    return Status::success();
}

Status KeyedDriver::records(DeclaredFile& file, int key, std::uint32_t& count) {
    KeyedTable& table = *tableOf(file);
    if (key != kFileOrder && table.keys[static_cast<std::size_t>(key)].runtimeIndex()) {
        // Run-time indexes count in memory; their bookkeeping stays 0 and 0.
        const auto k = static_cast<std::size_t>(key);
        if (!table.runtimeIndexBuilt(k)) {
            return Status::failure(error::kKeyFileMustBeRebuilt);
        }
        count = static_cast<std::uint32_t>(table.runtimeIndexes[k]->size());
        return Status::success();
    }
    if (Status s = begin(table, false); !s) {
        return s;
    }
    // Bookkeeping is kept per table and index: file order uses the entry of the table itself, a
    // key the one under its number.
    const std::uint8_t index =
        key == kFileOrder ? entrykind::kTableItself : static_cast<std::uint8_t>(key);
    std::optional<BookkeepingValue> value;
    if (Status s = checked(table, findBookkeeping(table.tree(), table.tableId, index, value)); !s) {
        return s;
    }
    // A missing bookkeeping entry counts as no rows and is not an error.
    count = value ? value->count : 0;
    return Status::success();
}

// Answers two questions: the length of one record while a row is current, otherwise the size of
// the rows together.
Status KeyedDriver::bytes(DeclaredFile& file, std::uint64_t& bytes) {
    KeyedTable& table = *tableOf(file);
    if (file.state.has(statebit::kCurrentRow)) {
        bytes = table.usedLayout.recordLength;
        return Status::success();
    }
    std::uint32_t rows = 0;
    if (Status s = records(file, kFileOrder, rows); !s) {
        return s;
    }
    // Widened before multiplying: 5,000,000 rows of 1,000 bytes make 5,000,000,000, which does not
    // fit in 32 bits.
    bytes = std::uint64_t{rows} * table.usedLayout.recordLength;
    return Status::success();
}

// Looks up the values in the record buffer, which need not have been written yet. File order tests
// the table's keys up to the first clash; a key number tests that key alone.
Status KeyedDriver::duplicate(DeclaredFile& file, int key, bool& duplicate) {
    KeyedTable& table = *tableOf(file);
    duplicate = false;
    if (Status s = begin(table, false); !s) {
        return s;
    }
    for (std::size_t k = 0; k < table.keys.size() && !duplicate; ++k) {
        const KeyDescription& description = table.keys[k];
        // Passed over are keys other than the one asked for, keys that allow duplicates, run-time
        // indexes not yet built, and keys that leave this row out.
        if ((key != kFileOrder && k != static_cast<std::size_t>(key)) || description.duplicates() ||
            (description.runtimeIndex() && !table.runtimeIndexBuilt(k)) ||
            skipsRow(description, file.record)) {
            continue;
        }
        std::vector<std::uint8_t> value;
        if (Status s = keyValueOf(table, static_cast<int>(k), file.record, value); !s) {
            return s;
        }
        const KeyAddress address{table.tableId, static_cast<std::uint8_t>(k)};
        std::optional<Entry> entry;
        if (Status s = checked(
                table,
                table.entriesOf(static_cast<int>(k)).find(findByValueKey(address, value), entry));
            !s) {
            return s;
        }
        // An entry of the current row itself is no clash, so a row about to be rewritten under its
        // old key value does not count as its own duplicate.
        duplicate = entry && keyEntryRecordId(false, entry->key(), entry->value()) != table.current;
    }
    return Status::success();
}

// Stores the waiting time and locks nothing yet. The next readRow with a hold requested takes the
// lock and clears the time.
Status KeyedDriver::hold(DeclaredFile& file, std::optional<int> seconds) {
    tableOf(file)->holdSeconds = seconds;
    return Status::success();
}

Status KeyedDriver::release(DeclaredFile& file) {
    releaseHold(*tableOf(file));
    return Status::success();
}

// Nothing to note in the table: readRow looks at the watch request in the file's state.
Status KeyedDriver::watch(DeclaredFile& file) {
    (void)file;
    return Status::success();
}

Status KeyedDriver::noMemo(DeclaredFile& file) {
    // Good for one read: readRow clears it as it picks it up.
    tableOf(file)->noMemoRequested = true;
    return Status::success();
}

Status KeyedDriver::lock(DeclaredFile& file, std::optional<int> seconds) {
    // The table's lock byte goes by its table id, through the same set as row locks. A second LOCK
    // while this driver holds the byte therefore fails at once with kFileAlreadyLocked, whatever
    // the seconds.
    KeyedTable& table = *tableOf(file);
    // Retried once a second.
    if (Status s = waitForLockByte(table, table.tableId, seconds, std::chrono::seconds(1),
                                   error::kFileAlreadyLocked);
        !s) {
        return s;
    }
    // Set after the lock succeeded, so UNLOCK and closing drop a lock that this table took and
    // leave others alone.
    table.tableLocked = true;
    return Status::success();
}

Status KeyedDriver::unlock(DeclaredFile& file) {
    KeyedTable& table = *tableOf(file);
    if (table.tableLocked) {
        dropLockByte(table, table.tableId);
        table.tableLocked = false;
    }
    return Status::success();
}

} // namespace shv::storage
