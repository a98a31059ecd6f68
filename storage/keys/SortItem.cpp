/*
 * Compares two key build items by bytes, then length, then record id.
 */
#include "storage/keys/SortItem.h"

#include <algorithm>
#include <cstring>

namespace shv::storage {

int compareSortItems(std::span<const std::uint8_t> leftValue, std::uint32_t leftRecordId,
                     std::span<const std::uint8_t> rightValue, std::uint32_t rightRecordId) {
    const std::size_t common = std::min(leftValue.size(), rightValue.size());
    // An empty span may have a null data pointer, which memcmp must not be given even for zero
    // bytes.
    if (common != 0) {
        if (const int order = std::memcmp(leftValue.data(), rightValue.data(), common);
            order != 0) {
            return order;
        }
    }
    // 41 goes before 41 00, whatever their record ids.
    if (leftValue.size() != rightValue.size()) {
        return leftValue.size() < rightValue.size() ? -1 : 1;
    }
    if (leftRecordId != rightRecordId) {
        return leftRecordId < rightRecordId ? -1 : 1;
    }
    return 0;
}

} // namespace shv::storage
