/*
 * Turns the key fields of a row into one contiguous key value. Both entry points lead to the same
 * encoder and differ only in the string rules they pass: buildKeyValue() works without a prepared
 * character table, while KeyValueMaker prepares one in its constructor and reuses it for each row.
 */
#include "storage/keys/KeyValue.h"

#include "storage/keys/ComponentKeyBytes.h"

namespace shv::storage {
namespace {

Status encodeKeyValue(const KeyDescription& key, const StringKeyRules& rules,
                      std::span<const std::uint8_t> row, std::vector<std::uint8_t>& value) {
    // Checked before the resize, so that a short row leaves the caller's value as it was.
    if (row.size() < key.rowExtent()) {
        return Status::failure(error::kInvalidRecordDeclaration);
    }
    // Every byte is written: the components follow one another without gaps.
    value.resize(key.valueLength());
    std::size_t at = 0;
    for (const auto& component : key.components) {
        encodeKeyComponent(component, row.subspan(component.offset, component.size), rules,
                           std::span<std::uint8_t>(value).subspan(at, component.size));
        // Components of 4 and 10 bytes land at 0 to 3 and 4 to 13.
        at += component.size;
    }
    return Status::success();
}

} // namespace

Status buildKeyValue(const KeyDescription& key, const Collation& collation, bool oem,
                     std::span<const std::uint8_t> row, std::vector<std::uint8_t>& value) {
    return encodeKeyValue(key, StringKeyRules{collation, oem, key.caseInsensitive()}, row, value);
}

KeyValueMaker::KeyValueMaker(const KeyDescription& key, const Collation& collation, bool oem)
    : key_(key), collation_(collation), oem_(oem),
      keyBytes_(characterKeyBytes(collation, oem, key.caseInsensitive())) {}

Status KeyValueMaker::make(std::span<const std::uint8_t> row,
                           std::vector<std::uint8_t>& value) const {
    // Built anew in each call, so the pointer leads to this object's own table even if the maker
    // was copied; it is null when there is no table.
    const StringKeyRules rules{collation_, oem_, key_.caseInsensitive(),
                               keyBytes_ ? &*keyBytes_ : nullptr};
    return encodeKeyValue(key_, rules, row, value);
}

} // namespace shv::storage
