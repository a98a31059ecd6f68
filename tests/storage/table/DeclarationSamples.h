/*
 * Builds table declarations for the tests from short helper calls, so that a test states only the
 * values it cares about. The helpers fill in one field or key each, and smallTable combines them
 * into a valid table that tests copy and then alter.
 */
#pragma once

#include "storage/table/TableDeclaration.h"

#include <string>

namespace shv::storage::samples {

inline FieldDeclaration field(FieldType type, std::uint16_t offset, std::string label,
                              std::uint16_t totalSize, std::uint16_t elements = 1) {
    FieldDeclaration f;
    f.type = type;
    f.offset = offset;
    f.label = std::move(label);
    f.elements = elements;
    f.totalSize = totalSize;
    // An array's size is shared among its elements, so 20 bytes over 2 elements give 10; zero
    // elements skip the division.
    f.elementSize = static_cast<std::uint16_t>(elements ? totalSize / elements : totalSize);
    return f;
}

inline FieldDeclaration decimal(std::uint16_t offset, std::string label, std::uint8_t bytes,
                                std::uint8_t places) {
    FieldDeclaration f = field(FieldType::Decimal, offset, std::move(label), bytes);
    f.places = places;
    return f;
}

inline KeyDeclaration key(std::string label, std::uint32_t attributes,
                          std::vector<KeyComponent> components) {
    KeyDeclaration k;
    k.label = std::move(label);
    k.attributes = attributes;
    k.components = std::move(components);
    return k;
}

// A small table: STRING(4) name, LONG id, DECIMAL(3,1) price with an external name; one BINARY
// memo; one key on the id allowing duplicates.
inline TableDeclaration smallTable() {
    TableDeclaration t;
    // The three fields fill the record without gaps: 4 + 4 + 2 = 10 bytes.
    t.recordLength = 10;
    t.fields.push_back(field(FieldType::String, 0, "T:NAME", 4));
    t.fields.push_back(field(FieldType::Long, 4, "T:ID", 4));
    FieldDeclaration price = decimal(8, "T:P", 2, 1);
    price.externalName = "PRICE";
    t.fields.push_back(price);
    MemoDeclaration memo;
    memo.label = "T:NOTE";
    memo.size = 100;
    memo.binary = true;
    t.memos.push_back(memo);
    // Components name fields by position from 0, so 1 is T:ID; false means ascending.
    t.keys.push_back(key("T:IDKEY", keyattr::kDuplicates, {{1, false}}));
    return t;
}

} // namespace shv::storage::samples
