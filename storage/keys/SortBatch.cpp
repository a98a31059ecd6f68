#include "storage/keys/SortBatch.h"

#include "storage/keys/SortItem.h"

#include <algorithm>
#include <new>

namespace shv::storage {

namespace {

std::uint64_t prefixOf(std::span<const std::uint8_t> keyValue) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        prefix = (prefix << 8) | (i < keyValue.size() ? keyValue[i] : 0u);
    }
    return prefix;
}

} // namespace

void SortBatch::add(std::span<const std::uint8_t> keyValue, std::uint32_t recordId) {
    items_.push_back(Item{prefixOf(keyValue), bytes_.size(),
                          static_cast<std::uint32_t>(keyValue.size()), recordId});
    try {
        bytes_.insert(bytes_.end(), keyValue.begin(), keyValue.end());
    } catch (...) {
        items_.pop_back(); // keep the batch whole
        throw;
    }
}

void SortBatch::reserve(std::size_t budget) {
    try {
        bytes_.reserve(budget);
        items_.reserve(budget / sizeof(Item) + 1);
    } catch (const std::bad_alloc&) {
        // The batch grows as it fills instead.
    }
}

void SortBatch::sort() {
    std::sort(items_.begin(), items_.end(), [this](const Item& left, const Item& right) {
        // A shorter value that is a prefix of a longer one reads as zero-filled: never above
        // it, so unequal prefixes decide as compareSortItems would.
        if (left.prefix != right.prefix) {
            return left.prefix < right.prefix;
        }
        return compareSortItems(std::span(bytes_).subspan(left.offset, left.length), left.recordId,
                                std::span(bytes_).subspan(right.offset, right.length),
                                right.recordId) < 0;
    });
}

void SortBatch::clear(bool release) {
    bytes_.clear();
    items_.clear();
    if (release) {
        bytes_.shrink_to_fit();
        items_.shrink_to_fit();
    }
}

std::span<const std::uint8_t> SortBatch::keyValue(std::size_t index) const {
    const Item& item = items_[index];
    return std::span(bytes_).subspan(item.offset, item.length);
}

} // namespace shv::storage
