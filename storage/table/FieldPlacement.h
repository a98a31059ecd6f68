#pragma once

#include "storage/Status.h"
#include "storage/table/FieldType.h"

#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// The part of a field that decides where it sits among the others.
struct FieldShape {
    FieldType type = FieldType::End;
    std::uint16_t offset = 0;
    std::uint16_t totalSize = 0;
};

struct FieldPlacement {
    std::uint16_t nesting = 0; // number of enclosing groups
    bool overlay = false;
};

// Works out each field's nesting and overlay flag, in declaration order.
//
// Nesting comes from group sizes alone: a GROUP opens with its total size, and every field that
// follows (a group header included) is charged with its whole size to the innermost open group;
// a group closes once it has been charged its size. A field is an overlay when the innermost
// group around it is an overlay, or when - from the second field on - its offset is not beyond
// the previous field's offset and it is not nested deeper than the previous field.
//
// More than kMaxGroupDepth groups open at once is error 75.
Status placeFields(std::span<const FieldShape> fields, std::vector<FieldPlacement>& placements);

} // namespace shv::storage
