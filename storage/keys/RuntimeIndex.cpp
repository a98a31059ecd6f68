/*
 * Builds an index in memory from a table's rows and answers key searches on it. The describe
 * functions turn component text into the key description that build() takes. build() pulls rows
 * from a TableRowScan, makes a key value from each row it keeps and puts the resulting entry into
 * an ordered map; the description, key number and built flag are set only once the whole scan has
 * succeeded. The searches are bound lookups on that map and report a missing entry as success with
 * an empty result.
 */
#include "storage/keys/RuntimeIndex.h"

#include "storage/container/Page.h"
#include "storage/keys/BuildProgressMeter.h"
#include "storage/keys/IndexComponentText.h"
#include "storage/keys/KeyBookkeeping.h"
#include "storage/keys/KeyEntry.h"
#include "storage/keys/KeyValue.h"
#include "storage/keys/OptionalKey.h"
#include "storage/keys/TableRowScan.h"
#include "storage/table/EntryKeys.h"
#include "storage/tree/EntryOrder.h"

namespace shv::storage {

Status describeRuntimeKey(std::uint8_t flags, std::string_view componentText,
                          const TableDeclaration& layout, KeyDescription& description) {
    std::vector<KeyComponent> components;
    if (Status s = parseIndexComponents(componentText, layout.fields, components); !s) {
        return s;
    }
    return describeKey(flags, components, layout.fields, layout.recordLength, description);
}

Status describeRuntimeKey(std::uint8_t flags, std::string_view componentText,
                          const StoredDefinition& definition, KeyDescription& description) {
    // Goes through the stored form of a key, field numbers plus a descending word of 1 or 0, so
    // that describeStoredKey can resolve the components against the stored definition.
    std::vector<KeyComponent> components;
    if (Status s = parseIndexComponents(componentText, definition.fields, components); !s) {
        return s;
    }
    StoredKey key;
    key.flags = flags;
    for (const KeyComponent& component : components) {
        key.components.push_back(StoredKeyComponent{
            component.fieldNumber, static_cast<std::uint16_t>(component.descending ? 1 : 0)});
    }
    return describeStoredKey(key, definition, description);
}

Status RuntimeIndex::build(BuildContext& context, std::uint8_t keyNumber,
                           KeyDescription description) {
    // Dropping the old entries first means that the early returns below also leave the index empty
    // and not built.
    clear();
    const std::uint16_t recordLength = context.definition.recordLength;
    // Both checks come before any row is read: first(recordLength) needs a buffer at least that
    // long, and the key must not reach past the record. With a record length of 100, a row extent
    // of 104 fails here.
    if (context.rowBuffer.size() < recordLength || description.rowExtent() > recordLength) {
        return Status::failure(error::kInvalidRecordDeclaration);
    }
    EntryTree& tree = context.file.tree();
    BookkeepingValue table;
    // The table's bookkeeping count serves only as the expected total for the progress meter; the
    // scan itself decides when the rows end.
    if (Status s = readBookkeeping(tree, context.tableId, entrykind::kTableItself, table); !s) {
        return s;
    }
    const KeyAddress address{context.tableId, keyNumber};
    const std::span<std::uint8_t> row = context.rowBuffer.first(recordLength);
    TableRowScan scan(tree, context.tableId, context.definition, context.oem, row, 1);
    BuildProgressMeter meter(context, keyNumber);
    std::vector<std::uint8_t> value;
    const KeyValueMaker valueMaker(description, context.collation, context.oem);
    std::uint64_t rowsRead = 0;
    bool duplicate = false;
    Status result;
    for (;;) {
        std::uint32_t recordId = 0;
        bool done = false;
        // At the end of the table the loop is left with a successful result, so after the loop a
        // failed result means a read, key value or cancel error.
        if (result = scan.next(recordId, done); !result || done) {
            break;
        }
        ++rowsRead;
        const bool included =
            (!context.filter || context.filter(row, recordId)) && !skipsRow(description, row);
        if (included) {
            if (result = valueMaker.make(row, value); !result) {
                break;
            }
            // emplace leaves the map unchanged when the key is already there, so the first row
            // keeps its entry. The duplicate is only noted and the scan goes on.
            KeyEntry entry = makeKeyEntry(description.duplicates(), address, value, recordId);
            // Rows come in record-id order: an equal value already held has the lower id.
            duplicate |= !entries_.emplace(std::move(entry.key), std::move(entry.value)).second;
        }
        // Reported for rows that were left out too, since the total counts against rows read and
        // not against entries made.
        if (!meter.report(rowsRead, table.count, 0, 100)) {
            result = Status::failure(error::kBuildCancelled);
            break;
        }
    }
    // A failure that ended the scan early takes precedence over a duplicate noted before it.
    if (result && duplicate) {
        result = Status::failure(error::kCreatesDuplicateKey);
    }
    if (!result) {
        clear();
        return result;
    }
    // Moved only now, because the loop reads the description for every row.
    description_ = std::move(description);
    keyNumber_ = keyNumber;
    built_ = true;
    return Status::success();
}

void RuntimeIndex::clear() {
    entries_.clear();
    description_ = {};
    keyNumber_ = 0;
    built_ = false;
}

// The four overloads must keep giving the same order. Together with is_transparent they let the
// map be searched by a span without first copying it into a vector.
bool RuntimeIndex::KeyOrder::operator()(std::span<const std::uint8_t> a,
                                        std::span<const std::uint8_t> b) const {
    return keyLess(a, b);
}
bool RuntimeIndex::KeyOrder::operator()(const std::vector<std::uint8_t>& a,
                                        const std::vector<std::uint8_t>& b) const {
    return keyLess(a, b);
}
bool RuntimeIndex::KeyOrder::operator()(const std::vector<std::uint8_t>& a,
                                        std::span<const std::uint8_t> b) const {
    return keyLess(a, b);
}
bool RuntimeIndex::KeyOrder::operator()(std::span<const std::uint8_t> a,
                                        const std::vector<std::uint8_t>& b) const {
    return keyLess(a, b);
}

// `at` is dereferenced, so callers rule out end() first.
void RuntimeIndex::copyOut(Entries::const_iterator at, std::optional<Entry>& entry) {
    entry = makeEntry(at->first, at->second);
}

Status RuntimeIndex::find(Key key, std::optional<Entry>& entry) {
    entry.reset();
    if (const auto at = entries_.find(key); at != entries_.end()) {
        copyOut(at, entry);
    }
    return Status::success();
}

Status RuntimeIndex::firstAfter(Key key, std::optional<Entry>& entry) {
    entry.reset();
    if (const auto at = entries_.upper_bound(key); at != entries_.end()) {
        copyOut(at, entry);
    }
    return Status::success();
}

Status RuntimeIndex::lastBefore(Key key, std::optional<Entry>& entry) {
    entry.reset();
    // lower_bound lands on the first key not below `key`, so the one before it is strictly
    // smaller. With keys 10, 20 and 30, searching before 20 gives 10 and before 10 gives nothing;
    // an empty map also stops here, as begin() equals end().
    if (auto at = entries_.lower_bound(key); at != entries_.begin()) {
        copyOut(--at, entry);
    }
    return Status::success();
}

Status RuntimeIndex::firstAtOrAfter(Key key, std::optional<Entry>& entry) {
    entry.reset();
    if (const auto at = entries_.lower_bound(key); at != entries_.end()) {
        copyOut(at, entry);
    }
    return Status::success();
}

Status RuntimeIndex::firstWithPrefix(Key prefix, std::optional<Entry>& entry) {
    entry.reset();
    // A prefix sorts ahead of its longer keys, so if the first key at or above it does not start
    // with it, no key does.
    if (const auto at = entries_.lower_bound(prefix);
        at != entries_.end() && hasPrefix(at->first, prefix)) {
        copyOut(at, entry);
    }
    return Status::success();
}

Status RuntimeIndex::lastWithPrefix(Key prefix, std::optional<Entry>& entry) {
    entry.reset();
    // Every key part starting with the prefix lies below the prefix's successor: the prefix
    // without its trailing FFh bytes and with its last byte raised by one. A prefix of FFh
    // bytes only has none: the range runs to the end.
    std::vector<std::uint8_t> successor(prefix.begin(), prefix.end());
    // For the prefix 41 FF this drops the FF and raises 41 to 42: 41 FF 05 lies below 42, and 42
    // itself is outside the range.
    while (!successor.empty() && successor.back() == 0xFF) {
        successor.pop_back();
    }
    auto at = entries_.end();
    if (!successor.empty()) {
        ++successor.back();
        at = entries_.lower_bound(successor);
    }
    // `at` is one past the range, so the step back gives its largest key, or a key below the range
    // when no key has the prefix, which hasPrefix rejects. begin() must be ruled out before
    // stepping back.
    if (at != entries_.begin() && hasPrefix((--at)->first, prefix)) {
        copyOut(at, entry);
    }
    return Status::success();
}

} // namespace shv::storage
