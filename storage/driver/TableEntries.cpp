/*
 * Finds, walks and removes the entries of a table through the key order of the entry tree: entries
 * sharing a prefix lie together, so a walk starts at the first match and ends at the first key
 * without the prefix. Reading definition blocks builds on that walk, while the name lookups use
 * single searches. Results come back through the reference parameters, failures through the
 * Status.
 */
#include "storage/driver/TableEntries.h"

#include "storage/tree/EntryOrder.h"

namespace shv::storage {

Status forEachWithPrefix(EntryTree& tree, Key prefix,
                         const std::function<bool(const Entry&)>& visit) {
    std::optional<Entry> entry;
    if (Status s = tree.firstWithPrefix(prefix, entry); !s) {
        return s;
    }
    while (entry && hasPrefix(entry->key(), prefix)) {
        // The key is copied because firstAfter writes its result into `entry`, which holds the key
        // being continued from.
        const std::vector<std::uint8_t> last(entry->key().begin(), entry->key().end());
        if (!visit(*entry)) {
            return Status::success();
        }
        if (Status s = tree.firstAfter(last, entry); !s) {
            return s;
        }
    }
    return Status::success();
}

Status removeWithPrefix(EntryTree& tree, Key prefix) {
    // Each round searches afresh from the prefix, so no position has to survive a removal.
    for (;;) {
        std::optional<Entry> entry;
        if (Status s = tree.firstWithPrefix(prefix, entry); !s) {
            return s;
        }
        if (!entry || !hasPrefix(entry->key(), prefix)) {
            return Status::success();
        }
        if (Status s = tree.remove(entry->key()); !s) {
            return s;
        }
    }
}

Status findTable(EntryTree& tree, std::string_view name, std::optional<std::uint32_t>& tableId) {
    // An unknown name is a success with no id; a name entry whose value does not parse is a
    // damaged file.
    tableId.reset();
    std::optional<Entry> entry;
    if (Status s = tree.find(tableNameKey(name), entry); !s) {
        return s;
    }
    if (entry) {
        tableId = parseTableNameValue(entry->value());
        if (!tableId) {
            return Status::failure(error::kInvalidDataFile);
        }
    }
    return Status::success();
}

Status nextTableName(EntryTree& tree, std::string_view name, std::optional<std::string>& next) {
    next.reset();
    std::optional<Entry> entry;
    if (Status s = tree.firstAfter(tableNameKey(name), entry); !s) {
        return s;
    }
    // After the last table name the next entry may be of another kind, which the first key byte
    // tells.
    if (entry && !entry->key().empty() && entry->key()[0] == entrykind::kTableName) {
        next = parseTableNameKey(entry->key());
    }
    return Status::success();
}

Status readDefinitionBlocks(EntryTree& tree, std::uint32_t tableId,
                            std::vector<DefinitionBlock>& blocks) {
    blocks.clear();
    const EntryBytes prefix = tableKindPrefix(tableId, entrykind::kDefinition);
    // The visitor can only return false to stop, so a bad key is carried out in `bad`; a failure
    // of the walk itself takes precedence.
    Status bad;
    Status s = forEachWithPrefix(tree, prefix, [&](const Entry& e) {
        auto key = parseDefinitionBlockKey(e.key());
        if (!key) {
            bad = Status::failure(error::kInvalidDataFile);
            return false;
        }
        blocks.push_back({key->blockNumber, {e.value().begin(), e.value().end()}});
        return true;
    });
    return s.ok() ? bad : s;
}

// Block numbers not passed in are left as they are in the tree.
Status writeDefinitionBlocks(EntryTree& tree, std::uint32_t tableId,
                             std::span<const DefinitionBlock> blocks) {
    for (const DefinitionBlock& block : blocks) {
        const EntryBytes key = definitionBlockKey({tableId, block.number});
        if (Status s = tree.put(makeEntry(key, block.bytes)); !s) {
            return s;
        }
    }
    return Status::success();
}

} // namespace shv::storage
