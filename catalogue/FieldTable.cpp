/*
 * Joins prefix and name with a colon, which stays even when either is empty.
 */
#include "catalogue/FieldTable.h"

namespace shv::catalogue {

std::string prefixedLabel(std::string_view prefix, std::string_view name) {
    std::string label(prefix);
    label += ':';
    label += name;
    return label;
}

} // namespace shv::catalogue
