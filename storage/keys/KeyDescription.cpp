/*
 * Turns a key's flags and component list into a KeyDescription by looking each component up in the
 * table's field list. Declared and stored keys share one template, resolve, and differ only in
 * their types and in how a component holds its direction. A declared key first has its attributes
 * converted to flag bits.
 */
#include "storage/keys/KeyDescription.h"

#include <algorithm>

namespace shv::storage {
namespace {

bool isDescending(const KeyComponent& component) {
    return component.descending;
}
bool isDescending(const StoredKeyComponent& component) {
    return component.direction != 0;
}

// Declared and stored fields and components name the same things with different types.
template <typename Component, typename Field>
Status resolve(std::uint8_t flags, std::span<const Component> components,
               std::span<const Field> fields, std::uint16_t recordLength,
               KeyDescription& description) {
    // Filled locally and moved out at the end, so a failing component leaves the caller's
    // description untouched.
    KeyDescription resolved;
    resolved.flags = flags;
    resolved.components.reserve(components.size());
    for (const auto& component : components) {
        // Field numbers count from 0, so one equal to the field count is already out of range.
        // This must come before the indexing below.
        if (component.fieldNumber >= fields.size()) {
            return Status::failure(error::kInvalidRecordDeclaration);
        }
        const Field& field = fields[component.fieldNumber];
        if (field.elements >= 2) {
            return Status::failure(error::kInvalidFieldTypeDescriptor);
        }
        // With record length 10, a 4-byte field at offset 6 ends at 10 and passes, while one at
        // offset 8 ends at 12 and fails. Length 0 turns the check off.
        if (recordLength != 0 && std::size_t{field.offset} + field.totalSize > recordLength) {
            return Status::failure(error::kInvalidRecordDeclaration);
        }
        resolved.components.push_back(KeyComponentLayout{component.fieldNumber, field.type,
                                                         field.offset, field.totalSize,
                                                         isDescending(component)});
    }
    description = std::move(resolved);
    return Status::success();
}

} // namespace

// Gaps between fields don't count: 4 bytes at offset 0 and 2 bytes at offset 10 give 6.
std::size_t KeyDescription::valueLength() const {
    std::size_t length = 0;
    for (const auto& component : components) {
        length += component.size;
    }
    return length;
}

std::size_t KeyDescription::rowExtent() const {
    std::size_t extent = 0;
    for (const auto& component : components) {
        // The furthest end counts, whatever the component order: the same two fields give 12.
        extent = std::max<std::size_t>(extent, std::size_t{component.offset} + component.size);
    }
    return extent;
}

Status describeKey(std::uint8_t flags, std::span<const KeyComponent> components,
                   std::span<const FieldDeclaration> fields, std::uint16_t recordLength,
                   KeyDescription& description) {
    return resolve(flags, components, fields, recordLength, description);
}

Status describeDeclaredKey(const KeyDeclaration& key, const TableDeclaration& table,
                           KeyDescription& description) {
    return describeKey(keyFlagsFromAttributes(key.attributes, key.components.size()),
                       key.components, table.fields, table.recordLength, description);
}

Status describeStoredKey(const StoredKey& key, const StoredDefinition& definition,
                         KeyDescription& description) {
    return resolve(key.flags, std::span<const StoredKeyComponent>(key.components),
                   std::span<const StoredField>(definition.fields), definition.recordLength,
                   description);
}

} // namespace shv::storage
