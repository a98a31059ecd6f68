/*
 * Reads and writes a table's bookkeeping values in the entry tree. All access goes through keys
 * made by bookkeepingKey from the table id and an index, so a value written here is found again by
 * the same pair. Single lookups search for the exact key, while the lookup of several keys walks
 * the tree from index 0.
 */
#include "storage/keys/KeyBookkeeping.h"

#include "storage/keys/KeyBuild.h"

#include <algorithm>

namespace shv::storage {

Status findBookkeeping(EntryTree& tree, std::uint32_t tableId, std::uint8_t index,
                       std::optional<BookkeepingValue>& value) {
    // Cleared before the search, so a failed search leaves no old value behind either.
    value.reset();
    std::optional<Entry> entry;
    if (Status s = tree.find(bookkeepingKey({tableId, index}), entry); !s) {
        return s;
    }
    if (entry) {
        value = parseBookkeepingValue(entry->value());
    }
    return Status::success();
}

Status findKeyBookkeepings(EntryTree& tree, std::uint32_t tableId,
                           std::span<std::optional<BookkeepingValue>> values) {
    std::fill(values.begin(), values.end(), std::nullopt);
    if (values.empty()) {
        return Status::success();
    }
    const EntryBytes first = bookkeepingKey({tableId, 0});
    // Dropping the last byte leaves the part by which the walk recognises this table's entries.
    const std::span<const std::uint8_t> tablePrefix(first.data(), first.size() - 1);
    return tree.forEachFrom(first, [&](const Entry& entry) {
        const std::span<const std::uint8_t> key = entry.key();
        // The size is tested first because std::equal would read past the end of a shorter key.
        if (key.size() < tablePrefix.size() ||
            !std::equal(tablePrefix.begin(), tablePrefix.end(), key.begin())) {
            return false; // past this table's bookkeeping entries
        }
        const std::optional<BookkeepingKey> parsed = parseBookkeepingKey(key);
        if (!parsed) {
            return true; // not a bookkeeping key of its own, though it shares their prefix
        }
        // This bounds the write below and ends the walk early: with two values, an entry at index
        // 2 or above stops it.
        if (parsed->index >= values.size()) {
            return false;
        }
        values[parsed->index] = parseBookkeepingValue(entry.value());
        return true;
    });
}

Status readBookkeeping(EntryTree& tree, std::uint32_t tableId, std::uint8_t index,
                       BookkeepingValue& value) {
    std::optional<Entry> entry;
    if (Status s = tree.find(bookkeepingKey({tableId, index}), entry); !s) {
        return s;
    }
    if (!entry) {
        return Status::corrupt(status::kMissingBookkeeping);
    }
    const std::optional<BookkeepingValue> parsed = parseBookkeepingValue(entry->value());
    if (!parsed) {
        return Status::corrupt(status::kBadBookkeeping);
    }
    // Assigned only here, so on a failure the caller's value keeps what it held.
    value = *parsed;
    return Status::success();
}

Status writeBookkeeping(EntryTree& tree, std::uint32_t tableId, std::uint8_t index,
                        const BookkeepingValue& value) {
    // Both words are stored together, so a caller changing only the count must pass the current
    // second word too.
    return tree.put(makeEntry(bookkeepingKey({tableId, index}), bookkeepingValue(value)));
}

} // namespace shv::storage
