/*
 * Decides whether a table layout may be stored. A declaration is first checked for what conversion
 * and encoding would cut short, then converted and judged by the same rules as a stored
 * definition. Checks stop at the first failure, so their order decides which error is reported
 * when several apply.
 */
#include "storage/table/DefinitionValidation.h"

#include "storage/table/DeclaredDefinition.h"
#include "storage/table/FieldPlacement.h"
#include "storage/table/FieldTypeTraits.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

namespace shv::storage {
namespace {

Status invalidDeclaration() {
    return Status::failure(error::kInvalidRecordDeclaration);
}

bool holdsZero(const std::string& text) {
    // Searches the full length of the string, so a zero in the middle is found.
    return text.find('\0') != std::string::npos;
}

bool holdsZero(const std::optional<std::string>& text) {
    return text && holdsZero(*text);
}

} // namespace

Status validateDefinition(const StoredDefinition& definition) {
    using namespace definitionlimit;
    if (definition.version != 1 && definition.version != 2)
        return invalidDeclaration();
    if (definition.recordLength > kMaxRecordLength || definition.keys.size() > kMaxKeys ||
        definition.memos.size() > kMaxMemos)
        return invalidDeclaration();
    for (const auto& memo : definition.memos)
        if (memo.size > kMaxMemoSize)
            return invalidDeclaration();

    std::vector<FieldShape> shapes;
    shapes.reserve(definition.fields.size());
    for (const auto& field : definition.fields)
        shapes.push_back({field.type, field.offset, field.totalSize});
    std::vector<FieldPlacement> placements;
    // Run for its status alone; the placements themselves are not used here.
    if (Status status = placeFields(shapes, placements); !status)
        return status;

    for (const auto& field : definition.fields)
        if (!field.overlay && !isStorableType(field.type))
            return Status::failure(error::kUnsupportedDataType);
    // A field may end exactly at the record's end: with a record length of 100, offset 96 and size
    // 4 pass, offset 97 does not.
    for (const auto& field : definition.fields)
        if (std::size_t{field.offset} + field.totalSize > definition.recordLength)
            return invalidDeclaration();

    for (const auto& key : definition.keys) {
        for (const auto& component : key.components) {
            // Must precede the next check, which uses the number as an index into the fields.
            if (component.fieldNumber >= definition.fields.size())
                return invalidDeclaration();
            // Array fields cannot be key components; element counts of 0 and 1 pass.
            if (definition.fields[component.fieldNumber].elements >= 2)
                return Status::failure(error::kInvalidFieldTypeDescriptor);
        }
    }
    return Status::success();
}

Status validateDeclaration(const TableDeclaration& declaration) {
    // Without a record length nothing else is examined, so names, memos and keys of such a
    // declaration pass unchecked.
    if (declaration.recordLength == 0)
        return Status::success();
    constexpr std::size_t kMaxCount = std::numeric_limits<std::uint16_t>::max();
    // Field numbers and counts are stored in 16 bits, so this has to be checked before the
    // conversion casts them.
    if (declaration.fields.size() > kMaxCount)
        return invalidDeclaration();
    for (const auto& field : declaration.fields) {
        if (holdsZero(field.label) || holdsZero(field.externalName) || holdsZero(field.picture))
            return invalidDeclaration();
        // The stored form keeps the decimal size in one byte, and after the conversion an
        // oversized value could no longer be recognised.
        if (isDecimalType(field.type) && declaredElementSize(field) > 0xFF)
            return invalidDeclaration();
    }
    for (const auto& memo : declaration.memos)
        if (holdsZero(memo.label) || holdsZero(memo.externalName))
            return invalidDeclaration();
    for (const auto& key : declaration.keys)
        if (holdsZero(key.label) || holdsZero(key.externalName) ||
            key.components.size() > kMaxCount)
            return invalidDeclaration();

    StoredDefinition definition;
    if (Status status = definitionFromDeclaration(declaration, definition); !status)
        return status;
    return validateDefinition(definition);
}

} // namespace shv::storage
