#include "storage/check/TableDirectory.h"

#include "storage/table/EntryKeys.h"
#include "storage/tree/EntryOrder.h"

namespace shv::storage {

Status forEachWithPrefix(EntryTree& tree, Key prefix,
                         const std::function<bool(const Entry&)>& visit) {
    std::optional<Entry> entry;
    if (Status s = tree.firstWithPrefix(prefix, entry); !s) {
        return s;
    }
    while (entry && hasPrefix(entry->key(), prefix)) {
        if (!visit(*entry)) {
            return Status::success();
        }
        const Entry current = std::move(*entry);
        entry.reset();
        if (Status s = tree.firstAfter(current.key(), entry); !s) {
            return s;
        }
    }
    return Status::success();
}

Status listTables(EntryTree& tree, std::vector<NamedTable>& tables) {
    std::vector<NamedTable> found;
    const std::uint8_t prefix[] = {entrykind::kTableName};
    const Status s = forEachWithPrefix(tree, prefix, [&](const Entry& entry) {
        const auto name = parseTableNameKey(entry.key());
        const auto id = parseTableNameValue(entry.value());
        if (name && id) {
            found.push_back({*name, *id});
        }
        return true;
    });
    if (s) {
        tables = std::move(found);
    }
    return s;
}

} // namespace shv::storage
