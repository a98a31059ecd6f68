#include "storage/table/KeyFlags.h"

#include "storage/table/TableDeclaration.h"

namespace shv::storage {
std::uint32_t keyAttributesFromFlags(std::uint8_t flags) {
    std::uint32_t attributes = 0;
    for (const auto& pair : detail::kKeyFlagPairs)
        if (flags & pair.flag)
            attributes |= pair.attribute;
    // A run-time index is always an index, even if a damaged stream lacks the build-only bit.
    if (flags & keyflag::kRunTimeIndex)
        attributes |= keyattr::kIndex;
    return attributes;
}

} // namespace shv::storage
