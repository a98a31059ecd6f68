#pragma once

#include "storage/table/FieldType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shv::storage {

// A table definition as it lies in the definition stream, value for value. Texts keep the
// difference between absent (stored 00 01) and empty (stored 00 00).

// Memo description flag bits.
namespace memoflag {
constexpr std::uint16_t kBinary = 0x0002; // never converted between character sets
constexpr std::uint16_t kBlob = 0x0004;   // binary large object with a stored total length
} // namespace memoflag

// Limits a declaration must keep.
namespace definitionlimit {
constexpr std::uint16_t kMaxRecordLength = 15000;
constexpr std::size_t kMaxKeys = 240;
constexpr std::size_t kMaxMemos = 255;
constexpr std::uint16_t kMaxMemoSize = 64000;
constexpr std::size_t kMaxGroupDepth = 100;
} // namespace definitionlimit

struct StoredField {
    FieldType type = FieldType::End;
    std::uint16_t offset = 0;
    std::optional<std::string> name; // external name, else label
    std::uint16_t elements = 1;
    std::uint16_t totalSize = 0;
    bool overlay = false;
    std::uint16_t fieldNumber = 0;
    // DECIMAL and PDECIMAL only.
    std::uint8_t places = 0;
    std::uint8_t decimalSize = 0; // bytes of one element
    // STRING, CSTRING and PSTRING only.
    std::uint16_t elementLength = 0;
    std::optional<std::string> picture;

    // The size of one element, whatever the type.
    std::uint16_t elementSize() const;

    friend bool operator==(const StoredField&, const StoredField&) = default;
};

struct StoredMemo {
    std::optional<std::string> externalName;
    std::optional<std::string> label;
    std::uint16_t size = 0;
    std::uint16_t flags = 0;

    bool isBlob() const { return (flags & memoflag::kBlob) != 0; }
    bool isBinary() const { return (flags & memoflag::kBinary) != 0; }

    friend bool operator==(const StoredMemo&, const StoredMemo&) = default;
};

struct StoredKeyComponent {
    std::uint16_t fieldNumber = 0;
    std::uint16_t direction = 0; // 0 ascending, 1 descending

    friend bool operator==(const StoredKeyComponent&, const StoredKeyComponent&) = default;
};

struct StoredKey {
    std::optional<std::string> externalName;
    std::optional<std::string> label;
    std::uint8_t flags = 0; // keyflag bits
    std::vector<StoredKeyComponent> components;

    friend bool operator==(const StoredKey&, const StoredKey&) = default;
};

struct StoredDefinition {
    std::uint16_t version = 1; // 2 when a memo is a BLOB
    std::uint16_t recordLength = 0;
    std::vector<StoredField> fields;
    std::vector<StoredMemo> memos;
    std::vector<StoredKey> keys;

    friend bool operator==(const StoredDefinition&, const StoredDefinition&) = default;
};

} // namespace shv::storage
