/*
 * Makes one pass over the fields with a stack of open groups, taking nesting from the stack depth
 * and the overlay flag from the innermost group or the previous field. On failure the output holds
 * only the fields before the refused group.
 */
#include "storage/table/FieldPlacement.h"

#include "storage/table/StoredDefinition.h"

namespace shv::storage {
namespace {

struct OpenGroup {
    // Signed and wide, because an oversized member can take it below zero: a 6-byte field in a
    // 4-byte group leaves -2, which still closes the group.
    std::int64_t remaining = 0;
    bool overlay = false;
};

} // namespace

Status placeFields(std::span<const FieldShape> fields, std::vector<FieldPlacement>& placements) {
    placements.clear();
    placements.reserve(fields.size());
    std::vector<OpenGroup> open;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldShape& field = fields[i];
        // A group closes after its last member; closing one may complete its parent as well.
        while (!open.empty() && open.back().remaining <= 0)
            open.pop_back();

        FieldPlacement placement;
        placement.nesting = static_cast<std::uint16_t>(open.size());
        if (!open.empty() && open.back().overlay) {
            placement.overlay = true;
        } else if (i > 0) {
            const FieldShape& previous = fields[i - 1];
            placement.overlay =
                field.offset <= previous.offset && placement.nesting <= placements.back().nesting;
        }
        // A nested group's header charges the parent before it opens, so its members are not
        // charged to the parent again.
        if (!open.empty())
            open.back().remaining -= field.totalSize;
        if (field.type == FieldType::Group) {
            if (open.size() >= definitionlimit::kMaxGroupDepth)
                return Status::failure(error::kInvalidFieldTypeDescriptor);
            open.push_back({field.totalSize, placement.overlay});
        }
        placements.push_back(placement);
    }
    return Status::success();
}

} // namespace shv::storage
