#include "storage/keys/KeyBuild.h"

#include "storage/container/Page.h"
#include "storage/keys/BuildProgressMeter.h"
#include "storage/keys/KeyBookkeeping.h"
#include "storage/keys/KeyEntry.h"
#include "storage/keys/KeyValue.h"
#include "storage/keys/OptionalKey.h"
#include "storage/keys/TableRowScan.h"
#include "storage/table/EntryKeys.h"
#include "storage/tree/EntryOrder.h"

#include <algorithm>
#include <limits>

namespace shv::storage {
namespace {

constexpr std::uint32_t kNoDuplicate = std::numeric_limits<std::uint32_t>::max();

// One key's build, step by step as KeyBuild.h lists them.
class KeyBuilder {
public:
    KeyBuilder(BuildContext& context, std::uint8_t keyNumber)
        : context_(context), tree_(context.file.tree()),
          key_(context.keys[keyNumber]), address_{context.tableId, keyNumber},
          meter_(context, keyNumber) {}

    Status run() {
        BookkeepingValue stored;
        if (Status s = readBookkeeping(tree_, address_.tableId, address_.keyNumber, stored); !s) {
            return s;
        }
        start_ = context_.fullBuild ? 1 : stored.second;
        if (start_ == 0) {
            return Status::success();
        }
        count_ = stored.count;
        if (key_.buildOnly() || context_.fullBuild) {
            if (Status s = deleteFromStart(); !s) {
                return s;
            }
        }
        KeySorter sorter(context_.sorterOptions);
        if (Status s = readRows(sorter); !s) {
            return s;
        }
        if (Status s = insertSorted(sorter); !s) {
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
        if (Status s = writeBookkeeping(tree_, address_.tableId, address_.keyNumber,
                                        BookkeepingValue{count_, mark});
            !s) {
            return s;
        }
        // Inside a transaction its commit decides; a build itself never runs in one.
        return context_.file.inTransaction() ? Status::success() : context_.file.commit();
    }

    Status commitIfManyChanged() {
        if (context_.file.changedPageCount() < context_.commitPageThreshold) {
            return Status::success();
        }
        return storeAndCommit(restartMark());
    }

    Status cancelled() {
        if (Status s = storeAndCommit(restartMark()); !s) {
            return s;
        }
        return Status::failure(error::kBuildCancelled);
    }

    std::optional<std::uint32_t> recordIdOf(const Entry& entry) const {
        return keyEntryRecordId(key_.duplicates(), entry.key(), entry.value());
    }

    // Entries of rows at or above the start go; the count is what is left. The entries are
    // counted first so that a commit on the way stores the number actually present.
    Status deleteFromStart() {
        const EntryBytes prefix = tableKindPrefix(address_.tableId, address_.keyNumber);
        std::uint32_t present = 0;
        Status s = forEachEntry(prefix, [&](const Entry& entry, bool& removed) {
            removed = false;
            if (!recordIdOf(entry)) {
                return Status::corrupt(keybuildstatus::kBadKeyEntry);
            }
            ++present;
            return Status::success();
        });
        if (!s) {
            return s;
        }
        count_ = present;
        return forEachEntry(prefix, [&](const Entry& entry, bool& removed) {
            removed = *recordIdOf(entry) >= start_;
            if (!removed) {
                return Status::success();
            }
            if (Status r = tree_.remove(entry.key()); !r) {
                return r;
            }
            --count_;
            return commitIfManyChanged();
        });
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

    Status readRows(KeySorter& sorter) {
        BookkeepingValue table;
        if (Status s = readBookkeeping(tree_, address_.tableId, entrykind::kTableItself, table);
            !s) {
            return s;
        }
        const std::span<std::uint8_t> row =
            context_.rowBuffer.first(context_.definition.recordLength);
        TableRowScan scan(tree_, address_.tableId, context_.definition, context_.oem, row, start_);
        std::vector<std::uint8_t> value;
        std::uint64_t rowsRead = 0;
        for (;;) {
            std::uint32_t recordId = 0;
            bool done = false;
            if (Status s = scan.next(recordId, done); !s) {
                return s;
            }
            if (done) {
                break;
            }
            ++rowsRead;
            if (!skipsRow(key_, row)) {
                if (Status s = buildKeyValue(key_, context_.collation, context_.oem, row, value);
                    !s) {
                    return s;
                }
                if (Status s = sorter.add(value, recordId); !s) {
                    return s;
                }
            }
            if (!meter_.report(rowsRead, table.count, 0, 50)) {
                return cancelled();
            }
        }
        return sorter.finish();
    }

    Status insertSorted(KeySorter& sorter) {
        const std::uint64_t items = sorter.itemCount();
        std::uint64_t taken = 0;
        SortItem item;
        for (;;) {
            bool done = false;
            if (Status s = sorter.next(item, done); !s) {
                return s;
            }
            if (done) {
                return Status::success();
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
        const KeyEntry made =
            makeKeyEntry(key_.duplicates(), address_, item.keyValue, item.recordId);
        const Entry entry = makeEntry(made.key, made.value);
        std::optional<Entry> existing;
        if (Status s = tree_.find(entry.key(), existing); !s) {
            return s;
        }
        if (existing) {
            if (!key_.duplicates()) {
                const std::optional<std::uint32_t> owner = recordIdOf(*existing);
                if (!owner) {
                    return Status::corrupt(keybuildstatus::kBadKeyEntry);
                }
                if (*owner != item.recordId) {
                    lowestDuplicate_ = std::min(lowestDuplicate_, item.recordId);
                }
            }
            return Status::success();
        }
        if (Status s = tree_.insert(entry); !s) {
            return s;
        }
        ++count_;
        return commitIfManyChanged();
    }

    BuildContext& context_;
    EntryTree& tree_;
    const KeyDescription& key_;
    KeyAddress address_;
    BuildProgressMeter meter_;
    std::uint32_t start_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t lowestDuplicate_ = kNoDuplicate;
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

Status buildAllKeys(BuildContext& context) {
    Status result;
    for (std::size_t k = 0; k < context.keys.size(); ++k) {
        const KeyDescription& key = context.keys[k];
        if (key.buildOnly() || key.runtimeIndex()) {
            continue;
        }
        const Status s = buildKey(context, static_cast<std::uint8_t>(k));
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
    return tree.put(makeEntry(collationKey(tableId), collationValue(stored)));
}

} // namespace shv::storage
