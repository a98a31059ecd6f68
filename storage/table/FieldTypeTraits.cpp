/*
 * Classifies field types by their code alone, with no state. The answers differ by question:
 * PDecimal counts as a decimal type but not as a storable one, and Group is storable but has no
 * fixed size.
 */
#include "storage/table/FieldTypeTraits.h"

namespace shv::storage {

bool isStorableType(FieldType type) {
    switch (type) {
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::UShort:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Long:
    case FieldType::ULong:
    case FieldType::SReal:
    case FieldType::Real:
    case FieldType::Decimal:
    case FieldType::String:
    case FieldType::CString:
    case FieldType::PString:
    case FieldType::Group:
        return true;
    // Codes that match no enumerator land here too, so an unknown type is refused.
    default:
        return false;
    }
}

bool isStringType(FieldType type) {
    return type == FieldType::String || type == FieldType::CString || type == FieldType::PString;
}

bool isDecimalType(FieldType type) {
    return type == FieldType::Decimal || type == FieldType::PDecimal;
}

std::uint16_t fixedElementSize(FieldType type) {
    switch (type) {
    case FieldType::Byte:
        return 1;
    case FieldType::Short:
    case FieldType::UShort:
        return 2;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Long:
    case FieldType::ULong:
    case FieldType::SReal:
        return 4;
    case FieldType::Real:
        return 8;
    // Zero means the size must come from elsewhere, so check for it before dividing by the result.
    default:
        return 0;
    }
}

} // namespace shv::storage
