/*
 * Translates the compile-time field and key tables of the book record into the storage engine's
 * own declaration. Fields and keys keep their table order, and every label gets the prefix of
 * kReelvarium.
 */
#include "catalogue/BookDeclaration.h"

namespace shv::catalogue {

namespace {

storage::FieldDeclaration engineField(const FieldInfo& field) {
    storage::FieldDeclaration declared;
    declared.type = field.type;
    declared.offset = field.offset;
    declared.label = prefixedLabel(kReelvarium.prefix, field.name);
    // Both sizes are the full field size, so TITLE is declared with 100 and 100.
    declared.totalSize = field.size;
    declared.elementSize = field.size;
    declared.nesting = field.nesting;
    if (field.type == FieldType::Decimal) {
        declared.places = field.places;
    }
    return declared;
}

storage::KeyDeclaration engineKey(const KeyInfo& key) {
    storage::KeyDeclaration declared;
    declared.label = prefixedLabel(kReelvarium.prefix, key.name);
    declared.attributes = key.attributes;
    // A key with a component count of 0, such as STARSKEY, is declared with an empty component
    // list.
    for (std::size_t i = 0; i < key.componentCount; ++i) {
        declared.components.push_back({key.components[i], false});
    }
    return declared;
}

} // namespace

storage::TableDeclaration bookEngineDeclaration() {
    storage::TableDeclaration declaration;
    // The record size of 14516 fits in 16 bits, so the cast loses nothing.
    declaration.recordLength = static_cast<std::uint16_t>(kBookRecordSize);
    declaration.createAllowed = true;
    for (const FieldInfo& field : kBookFields) {
        declaration.fields.push_back(engineField(field));
    }
    for (const KeyInfo& key : kBookKeys) {
        declaration.keys.push_back(engineKey(key));
    }
    return declaration;
}

} // namespace shv::catalogue
