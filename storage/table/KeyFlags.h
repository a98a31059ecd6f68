#pragma once

#include "storage/table/TableDeclaration.h"

#include <cstddef>
#include <cstdint>

namespace shv::storage {

// Key flag bits as stored in a key description of the table definition.
namespace keyflag {
constexpr std::uint8_t kDuplicates = 0x01;
constexpr std::uint8_t kOptional = 0x02;
constexpr std::uint8_t kNoCase = 0x04;
constexpr std::uint8_t kAsDeclared = 0x08;
constexpr std::uint8_t kPrimary = 0x10;
constexpr std::uint8_t kBuildOnly = 0x20;
constexpr std::uint8_t kRunTimeIndex = 0x40;
} // namespace keyflag

// Declared attributes (keyattr in TableDeclaration.h) to stored flags. An index (4000h) is a
// build-only key; an index declared without components is a run-time index as well, so the
// declared values 1, 7 and 4007h (no components) are stored as 01h, 07h and 67h. Attribute bits
// without a stored counterpart are dropped.
namespace detail {
struct FlagPair {
    std::uint32_t attribute;
    std::uint8_t flag;
};
inline constexpr FlagPair kKeyFlagPairs[] = {
    {keyattr::kDuplicates, keyflag::kDuplicates}, {keyattr::kOptional, keyflag::kOptional},
    {keyattr::kNoCase, keyflag::kNoCase},         {keyattr::kAsDeclared, keyflag::kAsDeclared},
    {keyattr::kPrimary, keyflag::kPrimary},       {keyattr::kIndex, keyflag::kBuildOnly},
};
} // namespace detail

constexpr std::uint8_t keyFlagsFromAttributes(std::uint32_t attributes,
                                              std::size_t componentCount) {
    std::uint8_t flags = 0;
    for (const auto& pair : detail::kKeyFlagPairs) {
        if (attributes & pair.attribute) {
            flags = static_cast<std::uint8_t>(flags | pair.flag);
        }
    }
    if ((attributes & keyattr::kIndex) && componentCount == 0) {
        flags = static_cast<std::uint8_t>(flags | keyflag::kRunTimeIndex);
    }
    return flags;
}

// The reverse mapping, for a program that takes the stored layout.
std::uint32_t keyAttributesFromFlags(std::uint8_t flags);

} // namespace shv::storage
