#pragma once

#include "storage/table/FieldType.h"
#include "storage/table/KeyFlags.h"
#include "storage/table/TableDeclaration.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace shv::catalogue {

// Field types of the catalogue's records are the engine's type codes (BYTE, SHORT, LONG,
// DECIMAL, STRING and GROUP are the ones the book record uses).
using FieldType = storage::FieldType;

// One declared field of a record, in declaration order (groups included).
struct FieldInfo {
    std::string_view name; // without prefix: "TITLE"; the label is prefix:name
    FieldType type;
    std::uint16_t offset;   // in the record
    std::uint16_t size;     // total bytes; a GROUP's is the sum of its fields
    std::uint8_t precision; // DECIMAL only: total digits
    std::uint8_t places;    // DECIMAL only: decimal places
    std::uint8_t nesting;   // 0 at top level, 1 inside a group
    std::uint16_t length;   // STRING only: characters (equals size); 0 otherwise
};

// Declared key attributes and the flag byte a table definition stores for them are the
// engine's (keyattr, keyFlagsFromAttributes).
namespace keyattr = storage::keyattr;
using storage::keyFlagsFromAttributes;

constexpr std::size_t kMaxKeyComponents = 3;

// One declared key: its name, attributes and component field numbers (counting from 0 in
// declaration order, groups included); every component is ascending.
struct KeyInfo {
    std::string_view name; // without prefix: "CREATEDKEY"
    std::uint32_t attributes;
    std::uint8_t componentCount;
    std::uint16_t components[kMaxKeyComponents];
};

// "MOV" and "TITLE" give "MOV:TITLE".
std::string prefixedLabel(std::string_view prefix, std::string_view name);

} // namespace shv::catalogue
