#include "storage/keys/KeyBuild.h"

#include "storage/container/Page.h"
#include "storage/keys/BuildProgressMeter.h"
#include "storage/keys/FillingOrder.h"
#include "storage/keys/KeyBookkeeping.h"
#include "storage/keys/KeyEntry.h"
#include "storage/keys/KeyValue.h"
#include "storage/keys/OptionalKey.h"
#include "storage/keys/PresentEntries.h"
#include "storage/keys/TableRowScan.h"
#include "storage/table/EntryKeys.h"
#include "storage/tree/EntryOrder.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace shv::storage {
namespace {

constexpr std::uint32_t kNoDuplicate = std::numeric_limits<std::uint32_t>::max();

// One key's build, step by step as KeyBuild.h lists them.
class KeyBuilder {
public:
    KeyBuilder(BuildContext& context, std::uint8_t keyNumber)
        : KeyBuilder(context, keyNumber, context.sorterOptions) {}
    KeyBuilder(BuildContext& context, std::uint8_t keyNumber, KeySorterOptions sorterOptions)
        : context_(context), tree_(context.file.tree()),
          key_(context.keys[keyNumber]), address_{context.tableId, keyNumber},
          meter_(context, keyNumber), valueMaker_(key_, context.collation, context.oem),
          sorter_(std::move(sorterOptions)) {}

    // The whole build of this one key, reading the rows for it alone.
    Status run() {
        if (Status s = prepare(); !s || start_ == 0) {
            return s;
        }
        if (Status s = readRows(); !s) {
            return s;
        }
        return complete();
    }

    // Step 1: the starting point (0: the key is complete and is not built) and the count.
    Status prepare() {
        BookkeepingValue stored;
        if (Status s = readBookkeeping(tree_, address_.tableId, address_.keyNumber, stored); !s) {
            return s;
        }
        start_ = context_.fullBuild ? 1 : stored.second;
        count_ = stored.count;
        return Status::success();
    }
    std::uint32_t start() const { return start_; }

    // Step 3 for one row (in record-id order, at or above the start): its item, if any.
    Status addRow(std::span<const std::uint8_t> row, std::uint32_t recordId) {
        ++rowsRead_;
        if (skipsRow(key_, row)) {
            return Status::success();
        }
        if (Status s = valueMaker_.make(row, value_); !s) {
            return s;
        }
        return sorter_.add(value_, recordId);
    }
    Status finishRows() { return sorter_.finish(); }
    // The progress of step 3 (the first half of the work) against the table's `rowCount`;
    // false once the callback has asked to cancel.
    bool reportRows(std::uint64_t rowCount) { return meter_.report(rowsRead_, rowCount, 0, 50); }

    // A cancel asked for by the progress callback: the count and the restart mark are stored
    // and committed, and the build fails with 93.
    Status cancelled() {
        // Entries still waiting are left to the next build, which starts below them.
        pending_.clear();
        if (!countKnown_) {
            if (Status s = countPresent(); !s) {
                return s;
            }
            countKnown_ = true;
        }
        if (Status s = storeAndCommit(restartMark()); !s) {
            return s;
        }
        return Status::failure(error::kBuildCancelled);
    }

    // Steps 2, 4 and 5 once every row has been given. A key whose entries from the start are
    // all replaced (build-only keys, full builds) has its entries merged with the sorted
    // items: entries the items give again stay as they are, the others go, missing ones are
    // added, which leaves exactly the entries that deleting them all and inserting the items
    // would leave, without rewriting the unchanged ones.
    Status complete() {
        if (key_.buildOnly() || context_.fullBuild) {
            // The entries present are counted only if a commit on the way needs their number;
            // otherwise the merge itself tells how many are left.
            countKnown_ = false;
            if (Status s = mergeSorted(); !s) {
                return s;
            }
            if (!countKnown_) {
                count_ = tally_;
                countKnown_ = true;
            }
        } else if (Status s = insertSorted(); !s) {
            return s;
        }
        const std::uint32_t mark = lowestDuplicate_ == kNoDuplicate ? 0 : lowestDuplicate_;
        if (Status s = storeAndCommit(mark); !s) {
            return s;
        }
        return mark == 0 ? Status::success() : Status::failure(error::kCreatesDuplicateKey);
    }

private:
    // The mark an interrupted build must leave: it starts again from the same point.
    std::uint32_t restartMark() const { return std::min(start_, lowestDuplicate_); }

    Status storeAndCommit(std::uint32_t mark) {
        // The bookkeeping entry and the commit change pages and page numbers.
        insertHint_.reset();
        // A key found as it should be keeps its bookkeeping entry untouched.
        BookkeepingValue stored;
        if (Status s = readBookkeeping(tree_, address_.tableId, address_.keyNumber, stored); !s) {
            return s;
        }
        if (stored.count != count_ || stored.second != mark) {
            if (Status s = writeBookkeeping(tree_, address_.tableId, address_.keyNumber,
                                            BookkeepingValue{count_, mark});
                !s) {
                return s;
            }
        }
        // Inside a transaction its commit decides; a build itself never runs in one.
        return context_.file.inTransaction() ? Status::success() : context_.file.commit();
    }

    Status commitIfManyChanged() {
        if (context_.file.changedPageCount() < context_.commitPageThreshold) {
            return Status::success();
        }
        if (!countKnown_) {
            if (Status s = countPresent(); !s) {
                return s;
            }
            countKnown_ = true;
        }
        return storeAndCommit(restartMark());
    }

    std::optional<std::uint32_t> recordIdOf(const Entry& entry) const {
        return keyEntryRecordId(key_.duplicates(), entry.key(), entry.value());
    }

    // The entries present, counted first so that a commit on the way stores the number
    // actually present.
    Status countPresent() {
        std::uint32_t present = 0;
        Status s = forEachEntry(keyPrefix(), [&](const Entry& entry, bool& removed) {
            removed = false;
            if (!recordIdOf(entry)) {
                return Status::corrupt(status::kBadKeyEntry);
            }
            ++present;
            return Status::success();
        });
        count_ = present;
        return s;
    }

    EntryBytes keyPrefix() const { return tableKindPrefix(address_.tableId, address_.keyNumber); }

    // One ordered pass over the key's entries and the sorted items together.
    Status mergeSorted() {
        const EntryBytes prefix = keyPrefix();
        const bool duplicates = key_.duplicates();
        // The merge changes only the present entry it stands on (removed, or given another
        // value) and inserts entries below it, as PresentEntries needs.
        PresentEntries present(tree_, prefix);
        if (Status s = present.start(); !s) {
            return s;
        }
        auto advance = [&]() { return present.advance(); };
        const std::uint64_t items = sorter_.itemCount();
        std::uint64_t taken = 0;
        SortItem item;
        bool done = false;
        if (Status s = sorter_.next(item, done); !s) {
            return s;
        }
        std::vector<std::uint8_t> previousKey; // of the last item (keys without duplicates)
        Entry made;
        while (!done || present.current() != nullptr) {
            const Entry* existing = present.current(); // good until the next advance
            // The item's entry, made over the last one's storage.
            Entry* target = nullptr;
            if (!done) {
                assignKeyTreeEntry(duplicates, address_, item.keyValue, item.recordId, made);
                target = &made;
            }
            const int order = !existing ? 1
                              : !target ? -1
                                        : compareKeys(existing->key(), target->key());
            if (order < 0) {
                // An entry no item gives: it goes when it belongs to a row from the start on.
                const std::optional<std::uint32_t> owner = recordIdOf(*existing);
                if (!owner) {
                    return Status::corrupt(status::kBadKeyEntry);
                }
                if (*owner >= start_) {
                    if (Status s = tree_.remove(existing->key()); !s) {
                        return s;
                    }
                    count_ -= countKnown_ ? 1 : 0;
                    if (Status s = commitIfManyChanged(); !s) {
                        return s;
                    }
                } else {
                    ++tally_;
                }
                if (Status s = advance(); !s) {
                    return s;
                }
                continue;
            }
            if (!duplicates && target->key().size() == previousKey.size() &&
                std::equal(previousKey.begin(), previousKey.end(), target->key().begin())) {
                // A later row with the value of an earlier item: the entry belongs to another
                // row, so this row is a skipped duplicate.
                lowestDuplicate_ = std::min(lowestDuplicate_, item.recordId);
            } else if (order == 0) {
                const std::optional<std::uint32_t> owner = recordIdOf(*existing);
                if (!owner) {
                    return Status::corrupt(status::kBadKeyEntry);
                }
                ++tally_;
                if (*owner < start_) {
                    // Kept from below the start; another row's value is a duplicate.
                    if (*owner != item.recordId) {
                        lowestDuplicate_ = std::min(lowestDuplicate_, item.recordId);
                    }
                } else if (*owner != item.recordId) {
                    // Deleted and inserted again for this item: the value part changes.
                    if (Status s = tree_.replace(*target); !s) {
                        return s;
                    }
                    if (Status s = commitIfManyChanged(); !s) {
                        return s;
                    }
                }
                if (Status s = advance(); !s) {
                    return s;
                }
            } else {
                ++tally_;
                if (Status s = queueInsert(*target); !s) {
                    return s;
                }
            }
            if (!duplicates) {
                previousKey.assign(target->key().begin(), target->key().end());
            }
            ++taken;
            if (!meter_.report(taken, items, 50, 100)) {
                return cancelled();
            }
            if (Status s = sorter_.next(item, done); !s) {
                return s;
            }
        }
        return insertPending();
    }

    // Visits the entries with `prefix` in order; `visit` may remove the one it is given.
    template <typename Visit> Status forEachEntry(const EntryBytes& prefix, Visit visit) {
        std::optional<Entry> entry;
        Status s = tree_.firstWithPrefix(prefix, entry);
        while (s && entry && hasPrefix(entry->key(), prefix)) {
            bool removed = false;
            if (s = visit(*entry, removed); !s) {
                break;
            }
            const std::vector<std::uint8_t> position(entry->key().begin(), entry->key().end());
            s = tree_.firstAfter(position, entry);
        }
        return s;
    }

    Status readRows() {
        BookkeepingValue table;
        if (Status s = readBookkeeping(tree_, address_.tableId, entrykind::kTableItself, table);
            !s) {
            return s;
        }
        const std::span<std::uint8_t> row =
            context_.rowBuffer.first(context_.definition.recordLength);
        TableRowScan scan(tree_, address_.tableId, context_.definition, context_.oem, row, start_);
        for (;;) {
            std::uint32_t recordId = 0;
            bool done = false;
            if (Status s = scan.next(recordId, done); !s) {
                return s;
            }
            if (done) {
                break;
            }
            if (Status s = addRow(row, recordId); !s) {
                return s;
            }
            if (!reportRows(table.count)) {
                return cancelled();
            }
        }
        return finishRows();
    }

    Status insertSorted() {
        const std::uint64_t items = sorter_.itemCount();
        std::uint64_t taken = 0;
        SortItem item;
        for (;;) {
            bool done = false;
            if (Status s = sorter_.next(item, done); !s) {
                return s;
            }
            if (done) {
                return insertPending();
            }
            ++taken;
            if (Status s = insertItem(item); !s) {
                return s;
            }
            if (!meter_.report(taken, items, 50, 100)) {
                return cancelled();
            }
        }
    }

    Status insertItem(const SortItem& item) {
        Entry entry = makeKeyTreeEntry(key_.duplicates(), address_, item.keyValue, item.recordId);
        if (!pending_.empty() && compareKeys(pending_.back().key(), entry.key()) == 0) {
            // The previous item, still waiting, has this key part: another row's value.
            lowestDuplicate_ = std::min(lowestDuplicate_, item.recordId);
            return Status::success();
        }
        const Entry* existing = nullptr;
        if (Status s = presentEntry(entry.key(), existing); !s) {
            return s;
        }
        if (existing != nullptr) {
            if (!key_.duplicates()) {
                const std::optional<std::uint32_t> owner = recordIdOf(*existing);
                if (!owner) {
                    return Status::corrupt(status::kBadKeyEntry);
                }
                if (*owner != item.recordId) {
                    lowestDuplicate_ = std::min(lowestDuplicate_, item.recordId);
                }
            }
            return Status::success();
        }
        return queueInsert(std::move(entry));
    }

    // The entry present with this key part, if any. Items come in key order, so the walk
    // keeps the first present entry at or after the last item and searches again only when
    // an item passes it: a key with no entries (every key of a new catalogue) costs one search
    // however many items it gets. Entries this build inserts lie below every later item and
    // do not matter here.
    Status presentEntry(Key key, const Entry*& existing) {
        if (!aheadKnown_ || (ahead_ && compareKeys(ahead_->key(), key) < 0)) {
            if (Status s = tree_.firstAtOrAfter(key, ahead_); !s) {
                return s;
            }
            if (ahead_ && !hasPrefix(ahead_->key(), keyPrefix())) {
                ahead_.reset();
            }
            aheadKnown_ = true;
        }
        existing = ahead_ && compareKeys(ahead_->key(), key) == 0 ? &*ahead_ : nullptr;
        return Status::success();
    }

    // New entries wait in key order until a run of them is inserted in the filling order,
    // which leaves their pages nearly full (FillingOrder.h). Entries of one run are all below
    // the entries present that the merge has not passed yet, so waiting changes nothing the
    // merge sees.
    Status queueInsert(Entry entry) {
        pending_.push_back(std::move(entry));
        return pending_.size() < kPendingRun ? Status::success() : insertPending();
    }

    // Inserts the waiting entries; the count follows each insert, so that a commit on the
    // way stores the number of entries actually present.
    Status insertPending() {
        // Between two runs the merge may have changed the tree; within a run only these
        // inserts and the commits on the way (which reset the hint) do.
        insertHint_.reset();
        for (const std::size_t position : fillingOrder(pending_.size())) {
            if (Status s = tree_.insertNear(std::move(pending_[position]), insertHint_); !s) {
                return s;
            }
            count_ += countKnown_ ? 1 : 0;
            if (Status s = commitIfManyChanged(); !s) {
                return s;
            }
        }
        pending_.clear();
        return Status::success();
    }

    // Entries inserted together: enough for many pages, so that only the pages at the ends
    // of a run are left part full, and few enough to keep their memory small.
    static constexpr std::size_t kPendingRun = 4000;

    BuildContext& context_;
    EntryTree& tree_;
    const KeyDescription& key_;
    KeyAddress address_;
    BuildProgressMeter meter_;
    KeyValueMaker valueMaker_;
    std::uint32_t start_ = 0;
    std::uint64_t rowsRead_ = 0; // rows given to step 3
    std::uint32_t count_ = 0;
    std::uint32_t lowestDuplicate_ = kNoDuplicate;
    // While a merge has not counted the entries present, count_ is not kept; tally_ counts
    // the entries the merge leaves (kept and inserted).
    bool countKnown_ = true;
    std::uint32_t tally_ = 0;
    KeySorter sorter_;
    std::vector<std::uint8_t> value_;
    std::vector<Entry> pending_;
    // Where the last insert of a run went: the next one in the same leaf needs no descent.
    EntryTree::InsertHint insertHint_;
    std::optional<Entry> ahead_; // the first entry present at or after the last item
    bool aheadKnown_ = false;
};

} // namespace

Status buildKey(BuildContext& context, std::uint8_t keyNumber) {
    if (keyNumber >= context.keys.size()) {
        return Status::failure(error::kInvalidRecordDeclaration);
    }
    if (context.keys[keyNumber].runtimeIndex()) {
        return Status::failure(error::kInvalidIndexString);
    }
    if (context.rowBuffer.size() < context.definition.recordLength) {
        return Status::failure(error::kInvalidRecordDeclaration);
    }
    const Status result = KeyBuilder(context, keyNumber).run();
    // A duplicate and a cancel end with a commit; any other failure drops what this build
    // changed since its last commit, so that the count and the mark stored match the entries.
    const bool committed = result.ok() || result.error == error::kCreatesDuplicateKey ||
                           result.error == error::kBuildCancelled;
    if (!committed && !context.file.inTransaction()) {
        context.file.discardChanges();
    }
    return result;
}

namespace {

// BUILD of several keys at once: every row is read once and gives each key its item, the
// sorters sharing the memory budget; then the keys are completed one by one in key-number
// order, as separate builds would complete them. Each key reports its progress as its own
// build would; a cancel while the rows are read ends every key's build as a cancel on the way
// ends one.
Status buildTogether(BuildContext& context, const std::vector<std::uint8_t>& keyNumbers) {
    KeySorterOptions shared = context.sorterOptions;
    shared.memoryBudget = std::max<std::size_t>(
        context.sorterOptions.memoryBudget / keyNumbers.size(), std::size_t{1} << 20);
    std::vector<std::unique_ptr<KeyBuilder>> builders;
    std::uint32_t from = std::numeric_limits<std::uint32_t>::max();
    for (const std::uint8_t keyNumber : keyNumbers) {
        auto builder = std::make_unique<KeyBuilder>(context, keyNumber, shared);
        if (Status s = builder->prepare(); !s) {
            return s;
        }
        if (builder->start() != 0) {
            from = std::min(from, builder->start());
            builders.push_back(std::move(builder));
        }
    }
    if (builders.empty()) {
        return Status::success();
    }
    BookkeepingValue table;
    if (Status s =
            readBookkeeping(context.file.tree(), context.tableId, entrykind::kTableItself, table);
        !s) {
        return s;
    }
    const std::span<std::uint8_t> row = context.rowBuffer.first(context.definition.recordLength);
    TableRowScan scan(context.file.tree(), context.tableId, context.definition, context.oem, row,
                      from);
    for (;;) {
        std::uint32_t recordId = 0;
        bool done = false;
        if (Status s = scan.next(recordId, done); !s) {
            return s;
        }
        if (done) {
            break;
        }
        bool goOn = true;
        for (const auto& builder : builders) {
            if (recordId >= builder->start()) {
                if (Status s = builder->addRow(row, recordId); !s) {
                    return s;
                }
                goOn = goOn && builder->reportRows(table.count);
            }
        }
        if (!goOn) {
            for (const auto& builder : builders) {
                if (Status s = builder->cancelled(); s.error != error::kBuildCancelled) {
                    return s;
                }
            }
            return Status::failure(error::kBuildCancelled);
        }
    }
    for (const auto& builder : builders) {
        if (Status s = builder->finishRows(); !s) {
            return s;
        }
    }
    Status result;
    for (const auto& builder : builders) {
        const Status s = builder->complete();
        if (s.error == error::kCreatesDuplicateKey) {
            result = s;
        } else if (!s) {
            return s;
        }
    }
    return result;
}

} // namespace

Status buildAllKeys(BuildContext& context) {
    std::vector<std::uint8_t> keyNumbers;
    for (std::size_t k = 0; k < context.keys.size(); ++k) {
        const KeyDescription& key = context.keys[k];
        if (!key.buildOnly() && !key.runtimeIndex()) {
            keyNumbers.push_back(static_cast<std::uint8_t>(k));
        }
    }
    if (keyNumbers.size() > 1 && context.rowBuffer.size() >= context.definition.recordLength) {
        const Status s = buildTogether(context, keyNumbers);
        const bool committed =
            s.ok() || s.error == error::kCreatesDuplicateKey || s.error == error::kBuildCancelled;
        if (!committed && !context.file.inTransaction()) {
            context.file.discardChanges();
        }
        return s;
    }
    Status result;
    for (const std::uint8_t keyNumber : keyNumbers) {
        const Status s = buildKey(context, keyNumber);
        if (s.error == error::kCreatesDuplicateKey) {
            result = s;
        } else if (!s) {
            return s;
        }
    }
    return result;
}

Status storeCollationEntry(EntryTree& tree, std::uint32_t tableId, const Collation& collation,
                           bool oem) {
    CollationValue stored;
    stored.oem = oem;
    stored.collation = collation.bytes;
    const Entry entry = makeEntry(collationKey(tableId), collationValue(stored));
    // A table that already stores this collation keeps its entry (and its page) untouched.
    std::optional<Entry> present;
    if (Status s = tree.find(entry.key(), present); !s) {
        return s;
    }
    if (present && present->bytes == entry.bytes) {
        return Status::success();
    }
    return tree.put(entry);
}

} // namespace shv::storage
