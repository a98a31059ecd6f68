/*
 * Clears or converts a whole row image in place by walking the table's field list. Both
 * conversions share convertRow, which narrows each text element to the bytes in use and hands that
 * span to the given function.
 */
#include "storage/table/RowImage.h"

#include "storage/table/CharacterSet.h"

#include <algorithm>

namespace shv::storage {
namespace {

// The part of a field that lies in the row.
std::span<std::uint8_t> bytesOf(const StoredField& field, std::span<std::uint8_t> row) {
    if (field.offset >= row.size())
        return {};
    return row.subspan(field.offset,
                       std::min<std::size_t>(field.totalSize, row.size() - field.offset));
}

// The element size for walking an array; a layout whose sizes disagree is walked as one
// element.
std::size_t elementBytes(const StoredField& field) {
    // Size 30 with 3 elements gives 10, while size 31 gives 31. Testing elements first also keeps
    // a count of 0 out of the division.
    if (field.elements > 1 && field.totalSize % field.elements == 0)
        return field.totalSize / field.elements;
    return field.totalSize;
}

template <typename Convert>
void convertRow(std::span<const StoredField> fields, std::span<std::uint8_t> row, Convert convert) {
    for (const StoredField& field : fields) {
        // An overlay shares its bytes with other fields, so converting it as well could convert
        // the same characters twice.
        if (field.overlay)
            continue;
        if (field.type != FieldType::String && field.type != FieldType::CString &&
            field.type != FieldType::PString)
            continue;
        auto bytes = bytesOf(field, row);
        const std::size_t step = elementBytes(field);
        // A step of 0 would never advance the loop below.
        if (step == 0)
            continue;
        for (std::size_t at = 0; at < bytes.size(); at += step) {
            auto element = bytes.subspan(at, std::min(step, bytes.size() - at));
            if (field.type == FieldType::CString) {
                const auto end = std::find(element.begin(), element.end(), std::uint8_t{0});
                element = element.first(static_cast<std::size_t>(end - element.begin()));
            } else if (field.type == FieldType::PString) {
                // The element has at least one byte because at is below bytes.size(), so
                // element[0] exists and the subtraction cannot wrap. The length byte is left out
                // of the converted span.
                const std::size_t length = std::min<std::size_t>(element[0], element.size() - 1);
                element = element.subspan(1, length);
            }
            convert(element);
        }
    }
}

} // namespace

void clearRecord(std::span<const StoredField> fields, std::span<std::uint8_t> row) {
    // The zeros must come first, or they would wipe out the blanks.
    std::fill(row.begin(), row.end(), 0);
    for (const StoredField& field : fields)
        if (field.type == FieldType::String && !field.overlay) {
            auto bytes = bytesOf(field, row);
            std::fill(bytes.begin(), bytes.end(), ' ');
        }
}

void convertRowToOem(std::span<const StoredField> fields, std::span<std::uint8_t> row) {
    convertRow(fields, row, [](std::span<std::uint8_t> bytes) { programToOem(bytes); });
}

void convertRowFromOem(std::span<const StoredField> fields, std::span<std::uint8_t> row) {
    convertRow(fields, row, [](std::span<std::uint8_t> bytes) { oemToProgram(bytes); });
}

} // namespace shv::storage
