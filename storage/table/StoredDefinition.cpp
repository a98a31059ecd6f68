/*
 * Gives the size of one field element, preferring the size recorded or fixed for its type over
 * dividing the total.
 */
#include "storage/table/StoredDefinition.h"

#include "storage/table/FieldTypeTraits.h"

namespace shv::storage {

std::uint16_t StoredField::elementSize() const {
    if (isDecimalType(type))
        return decimalSize;
    if (isStringType(type))
        return elementLength;
    if (const std::uint16_t fixed = fixedElementSize(type))
        return fixed;
    // A count of 0 yields the whole size instead of a division by zero.
    return elements > 0 ? static_cast<std::uint16_t>(totalSize / elements) : totalSize;
}

} // namespace shv::storage
