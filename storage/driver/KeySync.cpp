/*
 * Compares the key entry a row had with the one it gets. The difference becomes tree changes, made
 * at once through the EntryChanges list, and bookkeeping changes, which are only collected. The
 * second function takes that list later and rewrites the bookkeeping entry named by each change.
 * Both use a key's index in table.keys as its key number, so that order has to match the numbers
 * stored in the tree. After the first call succeeds, counts and rebuild marks stay out of date
 * until the second has run.
 */
#include "storage/driver/KeySync.h"

#include "storage/driver/TableEntries.h"
#include "storage/keys/KeyBookkeeping.h"
#include "storage/keys/KeyEntry.h"

namespace shv::storage {

Status keepKeysInStep(KeyedTable& table, RowChange change,
                      std::optional<std::span<const std::uint8_t>> oldRow,
                      std::optional<std::span<const std::uint8_t>> newRow, std::uint32_t recordId,
                      EntryChanges& changes, std::vector<KeyBookkeepingChange>& bookkeeping) {
    bookkeeping.clear();
    EntryTree& tree = table.tree();
    // The rebuild marks of deferred keys, read in one walk when the first one is needed (an
    // APPEND needs every key's).
    std::vector<std::optional<BookkeepingValue>> marks;
    for (std::size_t k = 0; k < table.keys.size(); ++k) {
        const KeyDescription& key = table.keys[k];
        if (key.runtimeIndex()) {
            continue; // run-time indexes live in memory only
        }
        const auto keyNumber = static_cast<std::uint8_t>(k);
        const bool deferred = key.buildOnly() || change == RowChange::Append;
        std::uint32_t mark = 0;
        if (deferred) {
            // An empty vector means the marks have not been read yet. The resize gives every key a
            // slot, so later keys of the same row change find the vector filled and skip the walk.
            if (marks.empty()) {
                marks.resize(table.keys.size());
                if (Status s = findKeyBookkeepings(tree, table.tableId, marks); !s) {
                    return s;
                }
            }
            const std::optional<BookkeepingValue>& value = marks[k];
            if (!value) {
                return Status::failure(error::kAccessDenied);
            }
            mark = value->second;
            // Mark 0 means no row is waiting for a build. With mark 100, record 150 is passed
            // over, while record 40 goes on and may lower the mark to 40.
            if (mark != 0 && recordId >= mark) {
                continue; // the next build takes this row anyway
            }
        }
        const KeyAddress address{table.tableId, keyNumber};
        std::optional<KeyEntry> before;
        std::optional<KeyEntry> after;
        if (oldRow) {
            if (Status s = buildKeyEntry(key, table.collation, table.oem, address, *oldRow,
                                         recordId, before);
                !s) {
                return s;
            }
        }
        if (newRow) {
            if (Status s = buildKeyEntry(key, table.collation, table.oem, address, *newRow,
                                         recordId, after);
                !s) {
                return s;
            }
        }
        if (!before && !after) {
            continue;
        }
        // This test must precede the duplicate check, which would otherwise find the row's own old
        // entry and refuse a PUT that left this key's value alone.
        if (before && after && before->key == after->key) {
            continue;
        }
        if (deferred) {
            bookkeeping.push_back({keyNumber, 0, recordId});
            continue;
        }
        KeyBookkeepingChange counted{keyNumber, 0, std::nullopt};
        if (after) {
            std::optional<Entry> existing;
            if (Status s = tree.find(after->key, existing); !s) {
                return s;
            }
            if (existing) {
                // The undo also covers entries of keys handled earlier in the loop. Their
                // collected counts are dropped with them, so the caller has nothing stale to
                // apply.
                if (Status s = changes.undo(); !s) {
                    return s;
                }
                bookkeeping.clear();
                return Status::failure(error::kCreatesDuplicateKey);
            }
            if (Status s = changes.insert(makeEntry(after->key, after->value)); !s) {
                return s;
            }
            ++counted.countDelta;
        }
        if (before) {
            std::optional<Entry> existing;
            if (Status s = tree.find(before->key, existing); !s) {
                return s;
            }
            // The entry found can belong to another row, so it is removed only when it carries
            // this record id. A missing entry is no error and is not counted.
            if (existing && keyEntryRecordId(key.duplicates(), existing->key(),
                                             existing->value()) == recordId) {
                if (Status s = changes.remove(before->key); !s) {
                    return s;
                }
                --counted.countDelta;
            }
        }
        // A PUT that moves an entry counts +1 and -1; the sum 0 needs no bookkeeping write.
        if (counted.countDelta != 0) {
            bookkeeping.push_back(counted);
        }
    }
    return Status::success();
}

Status applyKeyBookkeeping(KeyedTable& table, EntryChanges& changes,
                           std::span<const KeyBookkeepingChange> bookkeeping) {
    EntryTree& tree = table.tree();
    for (const KeyBookkeepingChange& change : bookkeeping) {
        std::optional<BookkeepingValue> value;
        if (Status s = findBookkeeping(tree, table.tableId, change.key, value); !s) {
            return s;
        }
        if (!value) {
            return Status::failure(error::kAccessDenied);
        }
        // The sum is formed in signed 64 bits so that a negative delta works on the unsigned
        // count: 10 with -1 gives 9.
        value->count =
            static_cast<std::uint32_t>(static_cast<std::int64_t>(value->count) + change.countDelta);
        // The mark only moves down, except from 0, which takes the new value: 50 with 20 becomes
        // 20, 20 with 50 stays 20.
        if (change.lowerMarkTo && (value->second == 0 || value->second > *change.lowerMarkTo)) {
            value->second = *change.lowerMarkTo;
        }
        if (Status s = changes.put(
                makeEntry(bookkeepingKey({table.tableId, change.key}), bookkeepingValue(*value)));
            !s) {
            return s;
        }
    }
    return Status::success();
}

} // namespace shv::storage
