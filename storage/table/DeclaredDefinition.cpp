/*
 * Converts a table layout between its declared and stored forms. Both directions first run
 * placeFields over the type, offset and total size of the fields; the stored form takes the
 * overlay flag from the result, the declared form the nesting. Each result is built in a local
 * object and moved out last, so a failed placement leaves the caller's object unchanged. The two
 * directions are not exact inverses: a field's external name comes back as its label.
 */
#include "storage/table/DeclaredDefinition.h"

#include "storage/table/FieldPlacement.h"
#include "storage/table/FieldTypeTraits.h"
#include "storage/table/KeyFlags.h"

namespace shv::storage {
namespace {

// A template because declared and stored fields both carry these three values. The order is kept,
// so placements[i] belongs to fields[i] in both callers.
template <typename Field> std::vector<FieldShape> shapesOf(const std::vector<Field>& fields) {
    std::vector<FieldShape> shapes;
    shapes.reserve(fields.size());
    for (const auto& field : fields)
        shapes.push_back({field.type, field.offset, field.totalSize});
    return shapes;
}

} // namespace

std::uint16_t declaredElementSize(const FieldDeclaration& field) {
    // Returning here for zero elements also keeps the division below from dividing by zero.
    // Otherwise a total of 12 over 3 elements gives 4, and any remainder is dropped.
    if (field.elementSize != 0 || field.elements == 0)
        return field.elementSize;
    return static_cast<std::uint16_t>(field.totalSize / field.elements);
}

Status definitionFromDeclaration(const TableDeclaration& declaration,
                                 StoredDefinition& definition) {
    std::vector<FieldPlacement> placements;
    if (Status status = placeFields(shapesOf(declaration.fields), placements); !status)
        return status;

    StoredDefinition built;
    // Stays 1 unless a BLOB memo below raises it.
    built.version = 1;
    built.recordLength = declaration.recordLength;
    for (std::size_t i = 0; i < declaration.fields.size(); ++i) {
        const FieldDeclaration& declared = declaration.fields[i];
        StoredField field;
        field.type = declared.type;
        field.offset = declared.offset;
        // Presence decides, not content: an external name that is present but empty still wins
        // over the label.
        field.name = declared.externalName ? *declared.externalName : declared.label;
        field.elements = declared.elements;
        field.totalSize = declared.totalSize;
        field.overlay = placements[i].overlay;
        field.fieldNumber = static_cast<std::uint16_t>(i);
        if (isDecimalType(declared.type)) {
            field.places = declared.places;
            // Only one byte is kept, so a size of 300 would become 44. validateDeclaration refuses
            // decimal sizes above 255 when the record length is not 0.
            field.decimalSize = static_cast<std::uint8_t>(declaredElementSize(declared));
        } else if (isStringType(declared.type)) {
            field.elementLength = declaredElementSize(declared);
            field.picture = declared.picture;
        }
        built.fields.push_back(std::move(field));
    }
    for (const MemoDeclaration& declared : declaration.memos) {
        StoredMemo memo;
        memo.externalName = declared.externalName;
        memo.label = declared.label;
        memo.size = declared.size;
        // The two flags are independent bits, so a memo that is both binary and BLOB keeps both.
        memo.flags = static_cast<std::uint16_t>((declared.binary ? memoflag::kBinary : 0) |
                                                (declared.blob ? memoflag::kBlob : 0));
        if (declared.blob)
            built.version = 2;
        built.memos.push_back(std::move(memo));
    }
    for (const KeyDeclaration& declared : declaration.keys) {
        StoredKey key;
        key.externalName = declared.externalName;
        key.label = declared.label;
        key.flags = keyFlagsFromAttributes(declared.attributes, declared.components.size());
        for (const KeyComponent& component : declared.components)
            key.components.push_back(
                {component.fieldNumber, static_cast<std::uint16_t>(component.descending ? 1 : 0)});
        built.keys.push_back(std::move(key));
    }
    definition = std::move(built);
    return Status::success();
}

Status declarationFromDefinition(const StoredDefinition& definition,
                                 TableDeclaration& declaration) {
    std::vector<FieldPlacement> placements;
    if (Status status = placeFields(shapesOf(definition.fields), placements); !status)
        return status;

    TableDeclaration built;
    built.recordLength = definition.recordLength;
    for (std::size_t i = 0; i < definition.fields.size(); ++i) {
        const StoredField& stored = definition.fields[i];
        FieldDeclaration field;
        field.type = stored.type;
        field.offset = stored.offset;
        // An absent name and an empty one both become an empty label, so that difference is lost
        // here.
        field.label = stored.name.value_or(std::string());
        field.elements = stored.elements;
        field.totalSize = stored.totalSize;
        field.elementSize = stored.elementSize();
        field.places = stored.places;
        field.picture = stored.picture.value_or(std::string());
        field.nesting = placements[i].nesting;
        built.fields.push_back(std::move(field));
    }
    for (const StoredMemo& stored : definition.memos) {
        MemoDeclaration memo;
        // Unlike fields, memos and keys keep the external name apart from the label.
        memo.externalName = stored.externalName;
        memo.label = stored.label.value_or(std::string());
        memo.size = stored.size;
        memo.binary = stored.isBinary();
        memo.blob = stored.isBlob();
        built.memos.push_back(std::move(memo));
    }
    for (const StoredKey& stored : definition.keys) {
        KeyDeclaration key;
        key.externalName = stored.externalName;
        key.label = stored.label.value_or(std::string());
        key.attributes = keyAttributesFromFlags(stored.flags);
        // Any non-zero direction reads as descending, while definitionFromDeclaration writes 1; a
        // stored 2 therefore comes back as 1 after a round trip.
        for (const StoredKeyComponent& component : stored.components)
            key.components.push_back({component.fieldNumber, component.direction != 0});
        built.keys.push_back(std::move(key));
    }
    declaration = std::move(built);
    return Status::success();
}

} // namespace shv::storage
