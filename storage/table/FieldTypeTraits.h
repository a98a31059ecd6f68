#pragma once

#include "storage/table/FieldType.h"

#include <cstdint>

namespace shv::storage {

// What the engine knows about each field type's bytes in a row image.

// The types whose bytes a row image can hold outside an overlay. PDECIMAL has row bytes too, but
// is accepted only as an overlay; every other type may appear only as an overlay.
bool isStorableType(FieldType type);

// STRING, CSTRING and PSTRING: the field description carries an element length and a picture,
// and an OEM table converts their characters.
bool isStringType(FieldType type);

// DECIMAL and PDECIMAL: the field description carries places and the byte size of one element.
bool isDecimalType(FieldType type);

// The byte size of one element of a fixed-size numeric type; 0 for the others (strings, decimals
// and groups take their size from the declaration).
std::uint16_t fixedElementSize(FieldType type);

} // namespace shv::storage
