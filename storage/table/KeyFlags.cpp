#include "storage/table/KeyFlags.h"

#include "storage/table/TableDeclaration.h"

namespace shv::storage {
namespace {

struct FlagPair {
    std::uint32_t attribute;
    std::uint8_t flag;
};

constexpr FlagPair kPairs[] = {
    {keyattr::kDuplicates, keyflag::kDuplicates}, {keyattr::kOptional, keyflag::kOptional},
    {keyattr::kNoCase, keyflag::kNoCase},         {keyattr::kAsDeclared, keyflag::kAsDeclared},
    {keyattr::kPrimary, keyflag::kPrimary},       {keyattr::kIndex, keyflag::kBuildOnly},
};

} // namespace

std::uint8_t keyFlagsFromAttributes(std::uint32_t attributes, std::size_t componentCount) {
    std::uint8_t flags = 0;
    for (const auto& pair : kPairs)
        if (attributes & pair.attribute)
            flags |= pair.flag;
    if ((attributes & keyattr::kIndex) && componentCount == 0)
        flags |= keyflag::kRunTimeIndex;
    return flags;
}

std::uint32_t keyAttributesFromFlags(std::uint8_t flags) {
    std::uint32_t attributes = 0;
    for (const auto& pair : kPairs)
        if (flags & pair.flag)
            attributes |= pair.attribute;
    // A run-time index is always an index, even if a damaged stream lacks the build-only bit.
    if (flags & keyflag::kRunTimeIndex)
        attributes |= keyattr::kIndex;
    return attributes;
}

} // namespace shv::storage
