#pragma once

#include "storage/Status.h"
#include "storage/table/FieldType.h"
#include "storage/table/KeyFlags.h"
#include "storage/table/StoredDefinition.h"
#include "storage/table/TableDeclaration.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// One component of a key, resolved against the table's fields: where its bytes lie in the
// row and how they are turned into key bytes.
struct KeyComponentLayout {
    std::uint16_t fieldNumber = 0;
    FieldType type = FieldType::Byte;
    std::uint16_t offset = 0;
    std::uint16_t size = 0; // the field's total size
    bool descending = false;

    friend bool operator==(const KeyComponentLayout&, const KeyComponentLayout&) = default;
};

// A key in the stored form the key layer works with: its stored flag bits and its components.
struct KeyDescription {
    std::uint8_t flags = 0;
    std::vector<KeyComponentLayout> components;

    bool duplicates() const { return (flags & keyflag::kDuplicates) != 0; }
    bool optional() const { return (flags & keyflag::kOptional) != 0; }
    bool caseInsensitive() const { return (flags & keyflag::kNoCase) != 0; }
    bool buildOnly() const { return (flags & keyflag::kBuildOnly) != 0; }
    bool runtimeIndex() const { return (flags & keyflag::kRunTimeIndex) != 0; }

    // Bytes of the key value: the sum of the components' field sizes.
    std::size_t valueLength() const;
    // The row length the components need (0 for a key without components).
    std::size_t rowExtent() const;

    friend bool operator==(const KeyDescription&, const KeyDescription&) = default;
};

// Resolves stored key flags and components against the table's fields (in declaration order,
// as numbered by the components). A component that is an array field (two or more elements)
// is error 75; a field number beyond the field list, or a component reaching past a nonzero
// `recordLength`, is error 47. `description` is only written on success.
Status describeKey(std::uint8_t flags, std::span<const KeyComponent> components,
                   std::span<const FieldDeclaration> fields, std::uint16_t recordLength,
                   KeyDescription& description);

// The same for a declared key: its attributes become the stored flag bits first.
Status describeDeclaredKey(const KeyDeclaration& key, const TableDeclaration& table,
                           KeyDescription& description);

// The same for a key of a stored definition (a table opened without a declared record).
Status describeStoredKey(const StoredKey& key, const StoredDefinition& definition,
                         KeyDescription& description);

} // namespace shv::storage
