#include "storage/keys/KeyValue.h"

#include "storage/keys/ComponentKeyBytes.h"

namespace shv::storage {

Status buildKeyValue(const KeyDescription& key, const Collation& collation, bool oem,
                     std::span<const std::uint8_t> row, std::vector<std::uint8_t>& value) {
    if (row.size() < key.rowExtent()) {
        return Status::failure(error::kInvalidRecordDeclaration);
    }
    std::vector<std::uint8_t> bytes(key.valueLength());
    const StringKeyRules rules{collation, oem, key.caseInsensitive()};
    std::size_t at = 0;
    for (const auto& component : key.components) {
        encodeKeyComponent(component, row.subspan(component.offset, component.size), rules,
                           std::span<std::uint8_t>(bytes).subspan(at, component.size));
        at += component.size;
    }
    value = std::move(bytes);
    return Status::success();
}

} // namespace shv::storage
