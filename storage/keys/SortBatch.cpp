#include "storage/keys/SortBatch.h"

#include "storage/keys/SortItem.h"

#include <algorithm>

namespace shv::storage {

void SortBatch::add(std::span<const std::uint8_t> keyValue, std::uint32_t recordId) {
    items_.push_back(Item{bytes_.size(), static_cast<std::uint32_t>(keyValue.size()), recordId});
    try {
        bytes_.insert(bytes_.end(), keyValue.begin(), keyValue.end());
    } catch (...) {
        items_.pop_back(); // keep the batch whole
        throw;
    }
}

void SortBatch::sort() {
    std::sort(items_.begin(), items_.end(), [this](const Item& left, const Item& right) {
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
