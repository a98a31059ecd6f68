/*
 * Gathers table names and ids by scanning the entries that begin with the table-name kind byte,
 * building them in a local list.
 */
#include "storage/check/TableDirectory.h"

#include "storage/driver/TableEntries.h"
#include "storage/table/EntryKeys.h"

namespace shv::storage {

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
    // After a failed scan the caller's vector keeps its earlier contents.
    if (s) {
        tables = std::move(found);
    }
    return s;
}

} // namespace shv::storage
