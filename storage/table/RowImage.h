#pragma once

#include "storage/table/StoredDefinition.h"

#include <cstdint>
#include <span>

namespace shv::storage {

// Whole-row work driven by a table's field list (the overlay flags as the definition has them).
// Fields, or parts of fields, outside the row are left out, so a damaged layout cannot reach
// past the row image.

// An empty record: every byte zero (numbers 0, DECIMAL +0, CSTRING and PSTRING empty, bytes
// outside any field 0), then every STRING that is not an overlay filled with blanks over its
// whole size. Overlays are left to the fields they share storage with.
void clearRecord(std::span<const StoredField> fields, std::span<std::uint8_t> row);

// Character-set conversion of a row of an OEM table: every STRING, CSTRING and PSTRING field
// that is not an overlay, element by element - a STRING over its whole size, a CSTRING up to
// its first zero byte, a PSTRING over the length in its first byte (at most the element's size
// less one). Other fields keep their bytes.
void convertRowToOem(std::span<const StoredField> fields, std::span<std::uint8_t> row);
void convertRowFromOem(std::span<const StoredField> fields, std::span<std::uint8_t> row);

} // namespace shv::storage
