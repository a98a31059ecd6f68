#pragma once

#include "catalogue/BookRecord.h"
#include "catalogue/BookTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace shv::bench {

// The book record seen as table columns, the shape a relational store keeps it in: one column
// per field of the record's field table except the two GROUP fields (MOV:CREATED and
// MOV:CHANGED), whose bytes are exactly their member fields, so 35 columns. STRING fields are
// text without their trailing blanks (a blank field is the empty text); BYTE, SHORT and LONG
// fields are integers; DECIMAL(7,2) amounts are integers in hundredths (cents), which keeps
// them exact.
enum class ColumnKind : std::uint8_t { Text, Integer, Cents };

struct Column {
    std::string_view name; // the field name without prefix: "TITLE"
    ColumnKind kind;
    std::uint16_t fieldNumber; // in the record's field table
    std::uint16_t offset;      // in the record image
    std::uint16_t size;
};

constexpr std::size_t kColumnCount = catalogue::bookfield::COUNT - 2;

// The columns in record order.
const std::array<Column, kColumnCount>& bookColumns();
// The column index of a field number of the record; kColumnCount for a GROUP field.
std::size_t columnOfField(std::uint16_t fieldNumber);

// One column's value: text (a view into the record image it was taken from) or a number.
struct ColumnValue {
    std::string_view text;
    std::int64_t number = 0;
};
using ColumnValues = std::array<ColumnValue, kColumnCount>;

// Takes every column value out of a record image. Text values point into the record, which
// must outlive them. False when a DECIMAL field holds bytes that are no packed decimal.
bool extractColumns(const catalogue::BookRecord& record, ColumnValues& values);

} // namespace shv::bench
