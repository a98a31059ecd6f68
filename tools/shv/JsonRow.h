#pragma once

#include "storage/table/TableDeclaration.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace shv::tool {

// One row as a JSON object, for the dump: "_id" (the record id) first, then every field of the
// layout by its label in declaration order. GROUP headers are left out (their members are
// listed); arrays become JSON arrays of their elements.
//   STRING, CSTRING, PSTRING  text, trailing blanks removed, converted from Windows-1252
//   DECIMAL, PDECIMAL         a string with exactly the field's places ("12.50", "-3.00");
//                             null when the bytes hold no valid decimal
//   integer types, DATE, TIME JSON numbers
//   SREAL, REAL               JSON numbers (null for infinities and NaN)
//   any other type            its bytes as a string of hex digits (only overlays have one)
// Then each memo of the layout by its label, when `memos` holds one buffer per memo: text
// memos as text (trailing blanks removed), BINARY and BLOB memos as hex digits.
// Parts of fields outside the row are left out of their field's value.
std::string jsonRow(const storage::TableDeclaration& layout, std::span<const std::uint8_t> row,
                    std::uint32_t recordId, std::span<const std::vector<std::uint8_t>> memos = {});

} // namespace shv::tool
