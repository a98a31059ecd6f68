/*
 * Turns a fixed-layout book record into an array of column values, driven by a column list derived
 * once from the record's field table. Text columns become views into the record, while integers
 * and amounts are decoded into numbers, so equal rows can be compared or hashed column by column.
 */
#include "bench/BookColumns.h"

#include "base/Blanks.h"
#include "catalogue/PackedDecimal.h"

#include <cstring>
#include <span>

namespace shv::bench {

namespace {

using catalogue::FieldType;

std::array<Column, kColumnCount> makeColumns() {
    std::array<Column, kColumnCount> columns{};
    std::size_t next = 0;
    for (std::size_t number = 0; number < catalogue::kBookFields.size(); ++number) {
        const catalogue::FieldInfo& field = catalogue::kBookFields[number];
        if (field.type == FieldType::Group) {
            continue;
        }
        ColumnKind kind = ColumnKind::Integer;
        if (field.type == FieldType::String) {
            kind = ColumnKind::Text;
        } else if (field.type == FieldType::Decimal) {
            kind = ColumnKind::Cents;
        }
        // next trails number by the Group fields skipped. kColumnCount allows for exactly two: one
        // fewer would write past the array, one more would leave an empty last column.
        columns[next++] = {field.name, kind, static_cast<std::uint16_t>(number), field.offset,
                           field.size};
    }
    return columns;
}

std::int64_t littleEndian(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = value << 8 | bytes[i];
    }
    // FE FF reads as FFFE; its top bit is set, so the upper 48 bits are filled and the result is
    // -2. Eight bytes need no filling, and a shift by 64 would be undefined.
    if (size < 8 && size > 0 && (bytes[size - 1] & 0x80) != 0) {
        value |= ~std::uint64_t{0} << (8 * size); // sign extension of SHORT and LONG
    }
    return static_cast<std::int64_t>(value);
}

} // namespace

const std::array<Column, kColumnCount>& bookColumns() {
    static const std::array<Column, kColumnCount> columns = makeColumns();
    return columns;
}

std::size_t columnOfField(std::uint16_t fieldNumber) {
    const auto& columns = bookColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].fieldNumber == fieldNumber) {
            return i;
        }
    }
    return kColumnCount;
}

bool extractColumns(const catalogue::BookRecord& record, ColumnValues& values) {
    const auto bytes = catalogue::recordBytes(record);
    const auto& columns = bookColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        const std::uint8_t* start = bytes.data() + column.offset;
        ColumnValue& value = values[i];
        switch (column.kind) {
        case ColumnKind::Text:
            value.text = base::withoutTrailingBlanks(
                std::string_view(reinterpret_cast<const char*>(start), column.size));
            // Each kind resets the member it does not use, so a reused array carries nothing over
            // from the previous record.
            value.number = 0;
            break;
        case ColumnKind::Integer:
            value.text = {};
            // A single byte is unsigned: FF is 255 here, where littleEndian would make it -1.
            value.number = column.size == 1 ? start[0] : littleEndian(start, column.size);
            break;
        case ColumnKind::Cents: {
            const auto& field = catalogue::kBookFields[column.fieldNumber];
            const auto amount = catalogue::unpackDecimal(
                std::span<const std::uint8_t>(start, column.size), field.places);
            if (!amount.ok()) {
                // Columns before this one are already overwritten and the later ones are not, so
                // the array is unusable after false.
                return false;
            }
            value.text = {};
            value.number = amount->units();
            break;
        }
        }
    }
    return true;
}

} // namespace shv::bench
