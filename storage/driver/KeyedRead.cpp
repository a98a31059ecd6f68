// The engine driver: reading rows (GET, REGET and the row read under NEXT and PREVIOUS), with
// the hold and watch requests that a read uses up.
#include "storage/driver/KeyedDriver.h"
#include "storage/driver/MemoStore.h"
#include "storage/driver/TableEntries.h"
#include "storage/keys/KeyEntry.h"
#include "storage/keys/KeySearch.h"
#include "storage/keys/KeyValue.h"
#include "storage/table/RowImage.h"
#include "storage/tree/EntryOrder.h"

#include <algorithm>
#include <chrono>

namespace shv::storage {

namespace {

// A data row must hold exactly one record; any other length is error 36.
Status checkRowLength(const KeyedTable& table, std::span<const std::uint8_t> value) {
    return value.size() == table.usedLayout.recordLength ? Status::success()
                                                         : Status::failure(error::kInvalidDataFile);
}

// The data row of `recordId` where it lies in its page (empty when there is none), good until
// the tree is used again, without a copy even when the page is held flat.
Status dataRowInPage(KeyedTable& table, std::uint32_t recordId, std::optional<EntrySpan>& row) {
    if (Status s = table.tree().findSpan(dataRowKeyBytes({table.tableId, recordId}), row);
        !s || !row) {
        return s;
    }
    if (Status s = checkRowLength(table, row->value()); !s) {
        // Cleared so that a caller does not find a row of the wrong length beside the error.
        row.reset();
        return s;
    }
    return Status::success();
}

} // namespace

Status KeyedDriver::storedRow(KeyedTable& table, std::uint32_t recordId,
                              std::optional<std::vector<std::uint8_t>>& row) {
    row.reset();
    std::optional<EntrySpan> entry;
    if (Status s = checked(table, dataRowInPage(table, recordId, entry)); !s || !entry) {
        return s;
    }
    // Copied out of the page, because the span is good only until the tree is used again and
    // because the conversion below must not change the page.
    row.emplace(entry->value().begin(), entry->value().end());
    if (table.oem) {
        convertRowFromOem(table.stored.fields, *row);
    }
    return Status::success();
}

Status KeyedDriver::rowExists(KeyedTable& table, std::uint32_t recordId, bool& exists) {
    std::optional<EntrySpan> entry;
    const Status s = checked(table, dataRowInPage(table, recordId, entry));
    // False also when the lookup failed, so the status has to be tested first.
    exists = entry.has_value();
    return s;
}

// A heldRecord of 0 means no hold, which makes a repeated call harmless.
void KeyedDriver::releaseHold(KeyedTable& table) {
    if (table.heldRecord != 0) {
        dropLockByte(table, table.heldRecord);
        table.heldRecord = 0;
    }
}

Status KeyedDriver::takeHold(DeclaredFile& file, KeyedTable& table, std::uint32_t recordId) {
    (void)file;
    // Tries again every 50 ms. Without holdSeconds it waits until the row is free, unless the lock
    // fails for another reason or this driver holds the byte itself.
    if (Status s = waitForLockByte(table, recordId, table.holdSeconds,
                                   std::chrono::milliseconds(50), error::kRecordAlreadyHeld);
        !s) {
        return s;
    }
    table.heldRecord = recordId;
    return Status::success();
}

// Collects whole entries, key and content, in tree order. PUT compares such a list with the one
// kept at the read, so an added or removed block shows up as well as a changed one.
Status KeyedDriver::rowMemoBlocks(KeyedTable& table, std::uint32_t recordId,
                                  std::vector<std::vector<std::uint8_t>>& blocks) {
    blocks.clear();
    return checked(table, forEachWithPrefix(table.tree(), rowMemoPrefix(table.tableId, recordId),
                                            [&](const Entry& e) {
                                                blocks.push_back(e.bytes);
                                                return true;
                                            }));
}

// Success with found false means that there is no such row; callers turn that into
// kRecordNotFound. The steps are: settle the old hold, locate the row, take the new hold, fill the
// read image and the record buffer, then the memos.
Status KeyedDriver::readRow(DeclaredFile& file, KeyedTable& table, std::uint32_t recordId,
                            bool& found, const Entry* dataRow) {
    found = false;
    const bool holdRequested = file.state.has(statebit::kHoldRequested);
    const bool watchRequested = file.state.has(statebit::kWatchRequested);
    const bool withoutMemos = table.noMemoRequested;
    // The request is used up here, even if the read fails further down.
    table.noMemoRequested = false;
    // Reading another row (or failing to) gives up the hold kept from the previous one.
    if (!(holdRequested && table.heldRecord == recordId)) {
        // A row already held and asked for again with a hold keeps its lock. Without that
        // exception it would be unlocked and then have to be won again.
        releaseHold(table);
    }
    // The row's bytes as stored: the caller's entry, or the data row where it lies in its page.
    // The read image shares the page's buffer where it can, so that the row is copied once,
    // into the record buffer.
    std::optional<EntrySpan> looked;
    // An entry from the caller saves the lookup. One of the wrong length is not used: the row is
    // then looked up by id, and that path checks the length and reports the error.
    if (dataRow != nullptr && dataRow->value().size() == table.usedLayout.recordLength) {
        looked = EntrySpan::of(*dataRow);
    } else if (Status s = checked(table, dataRowInPage(table, recordId, looked)); !s || !looked) {
        // The waiting time belongs to this one read, so it is cleared on the failing paths too and
        // does not carry over to a later hold.
        table.holdSeconds.reset();
        return s;
    }
    const std::span<const std::uint8_t> stored = looked->value();
    if (holdRequested && table.heldRecord != recordId) {
        Status held = takeHold(file, table, recordId);
        table.holdSeconds.reset();
        if (!held) {
            return held;
        }
    }
    table.holdSeconds.reset();
    // Rows in the OEM character set need bytes of their own, since converting a shared image would
    // change the page's buffer. Other rows share that buffer when there is one and are copied when
    // there is none.
    if (table.oem) {
        table.readImage.assign(stored);
        convertRowFromOem(table.stored.fields, table.readImage.own());
    } else if (looked->buffer != nullptr) {
        table.readImage.share(*looked->buffer, stored);
    } else {
        table.readImage.assign(stored);
    }
    const std::span<const std::uint8_t> image = table.readImage.bytes();
    // A record buffer longer than the row keeps its remaining bytes as they were.
    std::copy(image.begin(), image.end(), file.record.begin());
    table.current = recordId;
    // Remembered for PUT, which then leaves the stored memos alone instead of overwriting them
    // with buffers that this read did not fill.
    table.readWithoutMemos = withoutMemos;
    if (!withoutMemos) {
        if (Status s = checked(table, readRowMemos(table, recordId, file.memos)); !s) {
            return s;
        }
    }
    // Emptied first, so that blocks of a previously watched row are not compared with this one.
    table.memoImage.clear();
    if (watchRequested) {
        if (Status s = rowMemoBlocks(table, recordId, table.memoImage); !s) {
            return s;
        }
    }
    found = true;
    return Status::success();
}

// Uses the table's collation and character set, so a value built from a record can be matched with
// those in the index. The key number must be in range.
Status KeyedDriver::keyValueOf(KeyedTable& table, int key, std::span<const std::uint8_t> row,
                               std::vector<std::uint8_t>& value) {
    return buildKeyValue(table.keys[static_cast<std::size_t>(key)], table.collation, table.oem, row,
                         value);
}

// Finds the entry for the key value in the record buffer, takes the record id from it and reads
// that row. Where duplicates are allowed, the first entry with the value wins.
Status KeyedDriver::getByKey(DeclaredFile& file, int key) {
    KeyedTable& table = *tableOf(file);
    if (Status s = begin(table, false); !s) {
        return s;
    }
    const KeyDescription& description = table.keys[static_cast<std::size_t>(key)];
    const KeyAddress address{table.tableId, static_cast<std::uint8_t>(key)};
    std::vector<std::uint8_t> value;
    if (Status s = keyValueOf(table, key, file.record, value); !s) {
        return s;
    }
    std::optional<Entry> entry;
    const std::vector<std::uint8_t> findKey = findByValueKey(address, value);
    if (description.duplicates()) {
        // Entries of such a key can share a value, so an exact find is not enough: the search
        // starts just before the first possible entry and takes the next one.
        if (Status s = checked(table, table.entriesOf(key).firstAfter(
                                          forwardSearchKey(true, address, value), entry));
            !s) {
            return s;
        }
        // The next entry need not match. Looking for 5 among 3 and 7 lands on 7, and past the last
        // entry of this key it may land in another key, so both the key and the value are checked.
        if (entry &&
            (!belongsToKey(entry->key(), address) || !hasKeyValue(true, entry->key(), findKey))) {
            entry.reset();
        }
    } else if (Status s = checked(table, table.entriesOf(key).find(findKey, entry)); !s) {
        return s;
    }
    if (!entry) {
        return Status::failure(error::kRecordNotFound);
    }
    const auto recordId = keyEntryRecordId(description.duplicates(), entry->key(), entry->value());
    bool found = false;
    // An entry that gives no record id ends as not found, just like one whose data row is missing.
    if (recordId) {
        if (Status s = readRow(file, table, *recordId, found); !s) {
            return s;
        }
    }
    return found ? Status::success() : Status::failure(error::kRecordNotFound);
}

Status KeyedDriver::getByRecord(DeclaredFile& file, std::uint32_t recordId) {
    KeyedTable& table = *tableOf(file);
    if (Status s = begin(table, false); !s) {
        return s;
    }
    bool found = false;
    if (Status s = readRow(file, table, recordId, found); !s) {
        return s;
    }
    return found ? Status::success() : Status::failure(error::kRecordNotFound);
}

Status KeyedDriver::getByKeyAndRecord(DeclaredFile& file, int key, std::uint32_t recordId) {
    (void)key; // the key only has to be usable
    return getByRecord(file, recordId);
}

namespace {

bool allBlank(std::string_view position) {
    // True for an empty position as well.
    return std::all_of(position.begin(), position.end(), [](char c) { return c == ' '; });
}

std::uint32_t positionRecordId(std::string_view position) {
    // Reads 4 bytes without looking at the length, so the caller has to make sure they are there.
    return identifierFrom(std::span(reinterpret_cast<const std::uint8_t*>(position.data()), 4));
}

} // namespace

Status KeyedDriver::reget(DeclaredFile& file, int key, std::string_view position) {
    KeyedTable& table = *tableOf(file);
    // Tested before the operation begins and before the id is read. A blank position names no row,
    // and one shorter than a record id cannot be taken apart.
    if (allBlank(position) || position.size() < kRecordIdSize) {
        return Status::failure(error::kRecordNotFound);
    }
    if (Status s = begin(table, false); !s) {
        return s;
    }
    const std::uint32_t recordId = positionRecordId(position);
    if (key != kFileOrder) {
        const KeyDescription& description = table.keys[static_cast<std::size_t>(key)];
        const KeyAddress address{table.tableId, static_cast<std::uint8_t>(key)};
        // What follows the id is the key value: a position of 10 bytes holds 4 bytes of id and 6
        // of value.
        const auto* valueBytes = reinterpret_cast<const std::uint8_t*>(position.data()) + 4;
        const KeyEntry wanted = makeKeyEntry(description.duplicates(), address,
                                             std::span(valueBytes, position.size() - 4), recordId);
        std::optional<Entry> entry;
        if (Status s = checked(table, table.entriesOf(key).find(wanted.key, entry)); !s) {
            return s;
        }
        // The row must still stand under the saved value. If the position was saved for row 7 and
        // a unique value now leads to row 9, the result is not found and row 9 is not read in its
        // place.
        if (!entry ||
            keyEntryRecordId(description.duplicates(), entry->key(), entry->value()) != recordId) {
            return Status::failure(error::kRecordNotFound);
        }
    }
    bool found = false;
    if (Status s = readRow(file, table, recordId, found); !s) {
        return s;
    }
    return found ? Status::success() : Status::failure(error::kRecordNotFound);
}

} // namespace shv::storage
