#include "catalogue/FieldTable.h"

namespace shv::catalogue {

std::string_view fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Byte:
        return "BYTE";
    case FieldType::Short:
        return "SHORT";
    case FieldType::Long:
        return "LONG";
    case FieldType::Decimal:
        return "DECIMAL";
    case FieldType::String:
        return "STRING";
    case FieldType::Group:
        return "GROUP";
    default: // the book record declares no other types
        return "UNKNOWN";
    }
}

std::string prefixedLabel(std::string_view prefix, std::string_view name) {
    std::string label(prefix);
    label += ':';
    label += name;
    return label;
}

} // namespace shv::catalogue
