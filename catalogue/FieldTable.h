#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shv::catalogue {

// Field types of the catalogue's records; the values are the type codes a table definition
// stores for them.
enum class FieldType : std::uint8_t {
    Byte = 1,
    Short = 2,
    Long = 6,
    Decimal = 10,
    String = 18,
    Group = 22,
};

std::string_view fieldTypeName(FieldType type); // "STRING", "DECIMAL", ...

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

// Declared key attributes as the catalogue declares them (not the stored flag bits).
namespace keyattr {
constexpr std::uint16_t kDuplicates = 0x0001; // several rows may have the same key value
constexpr std::uint16_t kOptional = 0x0002;   // no entry when every component is blank or zero
constexpr std::uint16_t kNoCase = 0x0004;     // case-insensitive: upper case folds to lower
constexpr std::uint16_t kAsDeclared = 0x0008; // stored as declared
constexpr std::uint16_t kPrimary = 0x0010;    // the table's primary key
constexpr std::uint16_t kIndex = 0x4000;      // an index only BUILD fills; without components a
                                              // run-time index given its components at build
} // namespace keyattr

// The flag byte a table definition stores for declared attributes: 1, 2, 4, 8 and 10h map to
// bits 0 to 4, 4000h to bit 5, and 4000h on a key without components also to bit 6 (so the
// catalogue's 1, 7 and 4007h are stored as 01h, 07h and 67h).
constexpr std::uint8_t storedKeyFlags(std::uint16_t attributes, std::size_t componentCount) {
    std::uint8_t flags = static_cast<std::uint8_t>(attributes & 0x1F);
    if (attributes & keyattr::kIndex) {
        flags = static_cast<std::uint8_t>(flags | 0x20 | (componentCount == 0 ? 0x40 : 0));
    }
    return flags;
}

constexpr std::size_t kMaxKeyComponents = 3;

// One declared key: its name, attributes and component field numbers (counting from 0 in
// declaration order, groups included); every component is ascending.
struct KeyInfo {
    std::string_view name; // without prefix: "CREATEDKEY"
    std::uint16_t attributes;
    std::uint8_t componentCount;
    std::uint16_t components[kMaxKeyComponents];
};

// "MOV" and "TITLE" give "MOV:TITLE".
std::string prefixedLabel(std::string_view prefix, std::string_view name);

} // namespace shv::catalogue
