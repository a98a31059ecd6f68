#include "storage/keys/KeyBookkeeping.h"

#include "storage/keys/KeyBuild.h"

namespace shv::storage {

Status readBookkeeping(EntryTree& tree, std::uint32_t tableId, std::uint8_t index,
                       BookkeepingValue& value) {
    std::optional<Entry> entry;
    if (Status s = tree.find(bookkeepingKey({tableId, index}), entry); !s) {
        return s;
    }
    if (!entry) {
        return Status::corrupt(keybuildstatus::kMissingBookkeeping);
    }
    const std::optional<BookkeepingValue> parsed = parseBookkeepingValue(entry->value());
    if (!parsed) {
        return Status::corrupt(keybuildstatus::kBadBookkeeping);
    }
    value = *parsed;
    return Status::success();
}

Status writeBookkeeping(EntryTree& tree, std::uint32_t tableId, std::uint8_t index,
                        const BookkeepingValue& value) {
    const EntryBytes key = bookkeepingKey({tableId, index});
    const EntryBytes words = bookkeepingValue(value);
    Entry entry;
    entry.bytes = key;
    entry.bytes.insert(entry.bytes.end(), words.begin(), words.end());
    entry.keyLength = static_cast<std::uint16_t>(key.size());
    return tree.put(entry);
}

} // namespace shv::storage
