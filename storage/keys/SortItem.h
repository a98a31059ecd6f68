#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// One item of a key build: a row's key value and its record id.
struct SortItem {
    std::vector<std::uint8_t> keyValue;
    std::uint32_t recordId = 0;

    friend bool operator==(const SortItem&, const SortItem&) = default;
};

// The build order: key value as unsigned bytes (a shorter value that is a prefix of a longer
// one first), then record id. Negative, zero or positive like memcmp.
int compareSortItems(std::span<const std::uint8_t> leftValue, std::uint32_t leftRecordId,
                     std::span<const std::uint8_t> rightValue, std::uint32_t rightRecordId);

} // namespace shv::storage
