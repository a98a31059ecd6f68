#pragma once

#include "storage/table/FieldType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shv::storage {

// One declared field of a table, in declaration order (group headers included).
struct FieldDeclaration {
    FieldType type = FieldType::String;
    std::uint16_t offset = 0;
    std::string label;                       // "MOV:TITLE"
    std::optional<std::string> externalName; // stored instead of the label when present
    std::uint16_t elements = 1;              // product of the dimensions
    std::uint16_t totalSize = 0;             // elements * element size
    std::uint16_t elementSize = 0;           // one element (STRING length, DECIMAL bytes, ...)
    std::uint8_t places = 0;                 // DECIMAL and PDECIMAL only
    std::string picture;                     // STRING, CSTRING and PSTRING only; may be empty
    // 0 at top level, group members one deeper. The engine itself works nesting out from the
    // group sizes (FieldPlacement.h); this member is filled in when a declaration is made from
    // a stored definition.
    std::uint16_t nesting = 0;
};

// Declared key attributes, as a program declares them (not the stored flag bits).
namespace keyattr {
constexpr std::uint32_t kDuplicates = 0x0001;
constexpr std::uint32_t kOptional = 0x0002;
constexpr std::uint32_t kNoCase = 0x0004;
constexpr std::uint32_t kAsDeclared = 0x0008;
constexpr std::uint32_t kPrimary = 0x0010;
constexpr std::uint32_t kIndex = 0x4000;
} // namespace keyattr

struct KeyComponent {
    std::uint16_t fieldNumber = 0; // counting from 0 in declaration order
    bool descending = false;
};

struct KeyDeclaration {
    std::optional<std::string> externalName;
    std::string label; // "MOV:TITLEKEYKEY"
    std::uint32_t attributes = 0;
    std::vector<KeyComponent> components;
};

struct MemoDeclaration {
    std::optional<std::string> externalName;
    std::string label;
    std::uint16_t size = 0;
    bool binary = false;
    bool blob = false;
};

// Everything the engine is told about a table by the program that declares it.
struct TableDeclaration {
    std::uint16_t recordLength = 0; // 0 = no declared record: take the stored layout
    std::vector<FieldDeclaration> fields;
    std::vector<MemoDeclaration> memos;
    std::vector<KeyDeclaration> keys;
    bool oem = false;
    bool createAllowed = false;
};

} // namespace shv::storage
