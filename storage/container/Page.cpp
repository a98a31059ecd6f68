/*
 * Sizes a page as if unpacked, with no prefixes shared.
 */
#include "storage/container/Page.h"

#include "storage/container/Format.h"

namespace shv::storage {

std::uint32_t Page::computeSizeEstimate() const {
    std::uint64_t estimate = format::kPageHeaderSize;
    // Flags and two u16 lengths take 5 bytes, a child number 4.
    for (const Entry& entry : entries)
        estimate += entry.length() + 5 + (isIndex() ? 4 : 0);
    return static_cast<std::uint32_t>(estimate);
}

} // namespace shv::storage
