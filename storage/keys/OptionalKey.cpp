/*
 * Decides whether a row is left out of an optional key: skipsRow() cuts each component's bytes out
 * of the row and asks isEmptyComponent() about them, stopping at the first that is not empty.
 */
#include "storage/keys/OptionalKey.h"

#include <algorithm>

namespace shv::storage {

bool isEmptyComponent(FieldType type, std::span<const std::uint8_t> field) {
    const auto all = [field](std::uint8_t value) {
        return std::all_of(field.begin(), field.end(),
                           [value](std::uint8_t b) { return b == value; });
    };
    switch (type) {
    case FieldType::String:
    case FieldType::Group:
        return all(' ');
    case FieldType::CString:
    case FieldType::PString:
        // Bytes after the first are ignored, so leftovers behind an empty string do not matter.
        return field.empty() || field[0] == 0;
    default:
        return all(0);
    }
}

bool skipsRow(const KeyDescription& key, std::span<const std::uint8_t> row) {
    if (!key.optional()) {
        return false;
    }
    return std::all_of(
        key.components.begin(), key.components.end(), [row](const KeyComponentLayout& component) {
            return isEmptyComponent(component.type, row.subspan(component.offset, component.size));
        });
}

} // namespace shv::storage
