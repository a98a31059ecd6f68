#pragma once

#include "HandBytes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shv::storage::interop {

// Type codes as a table definition stores them.
namespace code {
constexpr std::uint8_t kByte = 1;
constexpr std::uint8_t kLong = 6;
constexpr std::uint8_t kDecimal = 10;
constexpr std::uint8_t kString = 18;
constexpr std::uint8_t kGroup = 22;
} // namespace code

// Key flag bits as stored.
namespace flag {
constexpr std::uint8_t kDuplicates = 0x01;
constexpr std::uint8_t kOptional = 0x02;
constexpr std::uint8_t kNoCase = 0x04;
constexpr std::uint8_t kBuildOnly = 0x20;
constexpr std::uint8_t kRunTime = 0x40;
} // namespace flag

// One entry of the tree: its bytes, the first keyLength of which are its key part.
struct HandEntry {
    Bytes bytes;
    std::size_t keyLength = 0;
};

struct HandField {
    std::string name; // as stored: "MOV:TITLE"
    std::uint8_t type = code::kString;
    std::uint16_t offset = 0;
    std::uint16_t size = 0;
    std::uint8_t places = 0;            // DECIMAL
    std::optional<std::string> picture; // STRING; absent is written 00 01
};

struct HandKey {
    std::optional<std::string> externalName;
    std::string label;
    std::uint8_t flags = 0;
    struct Component {
        std::uint16_t field = 0;
        bool descending = false;
    };
    std::vector<Component> components;

    bool runTime() const { return (flags & flag::kRunTime) != 0; }
    bool duplicates() const { return (flags & flag::kDuplicates) != 0; }
};

// A table as the hand writer lays it into a file: its definition, its rows by record id and
// the choices of bookkeeping a writer may make.
struct HandTable {
    std::string storedName; // upper case, as the name entry holds it
    std::uint32_t tableId = 0;
    std::uint16_t recordLength = 0;
    std::vector<HandField> fields;
    std::vector<HandKey> keys;
    std::map<std::uint32_t, Bytes> rows;
    bool withCollation = true;   // a table emptied by EMPTY has none
    std::uint32_t flagsWord = 0; // the free second word of the table's bookkeeping

    // The definition stream, written from the rules for its bytes.
    Bytes definitionStream() const;
    // The key value bytes of key k for a row; nullopt when an optional key gives no entry.
    std::optional<Bytes> keyValue(std::size_t k, const Bytes& row) const;
    // Every entry the table owns, in no particular order.
    std::vector<HandEntry> entries() const;
    // How many entries key k has.
    std::size_t keyEntryCount(std::size_t k) const;
};

// The running program's default collation, as 1152 bytes.
Bytes defaultCollationBytes();

} // namespace shv::storage::interop
