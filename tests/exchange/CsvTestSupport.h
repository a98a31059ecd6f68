/*
 * Builds table declarations in code and converts between record bytes and text for the CSV tests.
 * field and decimalField describe single fields, and table gathers them under a record length that
 * the caller works out, since nothing here derives it from the fields. mixedTable combines the
 * three.
 */
#pragma once

#include "exchange/CsvDeclaration.h"
#include "exchange/CsvFieldTable.h"
#include "storage/table/FieldType.h"
#include "storage/table/TableDeclaration.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shv::exchange::test {

using storage::FieldDeclaration;
using storage::FieldType;

inline FieldDeclaration field(FieldType type, std::uint16_t offset, std::uint16_t size,
                              std::uint16_t nesting = 0, std::uint16_t elements = 1) {
    FieldDeclaration declared;
    declared.type = type;
    declared.offset = offset;
    declared.elementSize = size;
    declared.elements = elements;
    // The product is computed as int and cut back to 16 bits, so it has to stay below 65536; size
    // 4 with 3 elements gives 12.
    declared.totalSize = static_cast<std::uint16_t>(size * elements);
    declared.nesting = nesting;
    return declared;
}

// The size is given in packed bytes, not digits: 4 bytes hold 7 digits, of which the last places
// stand after the point.
inline FieldDeclaration decimalField(std::uint16_t offset, std::uint16_t bytes, std::uint8_t places,
                                     std::uint16_t nesting = 0) {
    FieldDeclaration declared = field(FieldType::Decimal, offset, bytes, nesting);
    declared.places = places;
    return declared;
}

inline storage::TableDeclaration table(std::uint16_t recordLength,
                                       std::vector<FieldDeclaration> fields) {
    storage::TableDeclaration declared;
    declared.recordLength = recordLength;
    declared.fields = std::move(fields);
    declared.createAllowed = true;
    return declared;
}

// The record most tests use: TEXT STRING(10) @0, COUNT LONG @10, PRICE DECIMAL(7,2) @14,
// FLAG BYTE @18, NOTE STRING(5) @19 - 24 bytes, five values.
inline storage::TableDeclaration mixedTable() {
    return table(24, {field(FieldType::String, 0, 10), field(FieldType::Long, 10, 4),
                      decimalField(14, 4, 2), field(FieldType::Byte, 18, 1),
                      field(FieldType::String, 19, 5)});
}

// Copies byte for byte, zero bytes included; textOf is the inverse.
inline std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

inline std::string textOf(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A record's bytes as a string (for comparing STRING fields).
inline std::string slice(const std::vector<std::uint8_t>& record, std::size_t offset,
                         std::size_t size) {
    // Offset plus size must not pass the record's end, as the iterators are not checked.
    return std::string(record.begin() + static_cast<std::ptrdiff_t>(offset),
                       record.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

} // namespace shv::exchange::test
