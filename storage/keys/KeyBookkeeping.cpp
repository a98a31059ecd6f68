#include "storage/keys/KeyBookkeeping.h"

#include "storage/keys/KeyBuild.h"

namespace shv::storage {

Status findBookkeeping(EntryTree& tree, std::uint32_t tableId, std::uint8_t index,
                       std::optional<BookkeepingValue>& value) {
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
    return tree.put(makeEntry(bookkeepingKey({tableId, index}), bookkeepingValue(value)));
}

} // namespace shv::storage
