#pragma once

#include "HandTable.h"
#include "storage/table/TableDeclaration.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace shv::storage::interop {

// The small people table: NAME STRING(20), AGE LONG, PRICE DECIMAL(7,2), FLAG BYTE (29 bytes).
// Keys: 0 unique case-insensitive NAME; 1 AGE with duplicates; 2 PRICE descending with
// duplicates; 3 optional FLAG + NAME with duplicates (external name "FlagName").
namespace people {
constexpr std::size_t kRecordLength = 29;
constexpr int kNameKey = 0;
constexpr int kAgeKey = 1;
constexpr int kPriceKey = 2;
constexpr int kFlagNameKey = 3;

struct Person {
    std::string name;
    std::int32_t age = 0;
    std::int32_t priceCents = 0; // DECIMAL(7,2) in hundredths, may be negative
    std::uint8_t flag = 0;
};

Bytes row(const Person& person);
Person fromRow(std::span<const std::uint8_t> row);
// `count` people with names that differ in case and length, ages, prices and flags that
// repeat; record ids from `firstId` with gaps (ids of rows deleted long ago).
HandTable table(std::string storedName, std::uint32_t tableId, std::uint32_t firstId,
                std::size_t count);
// What a program declares for the table.
TableDeclaration declaration();
} // namespace people

// The book table of a catalogue: the 37 fields and 24 keys of the book record, with the stored
// names the catalogue uses (field labels MOV:..., empty pictures, keys without external names).
namespace books {
struct Book {
    std::string title, category, author, location, isbn, contents;
    std::int32_t priceCents = 0;
    std::uint8_t deleted = 0;
    std::int32_t createdDate = 0, createdTime = 0;
};
Bytes row(const Book& book);
HandTable table(std::string storedName, std::uint32_t tableId,
                const std::vector<std::pair<std::uint32_t, Book>>& rows);
// Some books with titles differing in case, blank fields, a deleted version, a negative price.
std::vector<std::pair<std::uint32_t, Book>> sampleBooks(std::uint32_t firstId);
} // namespace books

// Packed DECIMAL of 4 bytes (7 digits, 2 places): sign nibble F when negative.
Bytes packedDecimal(std::int32_t hundredths);
// Blank-padded text.
void putString(Bytes& row, std::size_t offset, std::size_t size, const std::string& text);
void putLong(Bytes& row, std::size_t offset, std::int32_t value);

} // namespace shv::storage::interop
