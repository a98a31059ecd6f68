#include "storage/keys/SortBatch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace shv::storage {

void SortBatch::add(std::span<const std::uint8_t> keyValue, std::uint32_t recordId) {
    items_.push_back(Item{0, bytes_.size(), static_cast<std::uint32_t>(keyValue.size()), recordId});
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

// Sorted eight bytes at a time: by the window of the first eight bytes of each value, then
// every run of items whose windows agree by the next eight bytes, and so on. A value shorter
// than another reads as zero-filled, which never puts it above the longer one, so windows that
// differ decide as compareSortItems would; items that agree through their longest value are
// equal up to their lengths and go shorter first, then by record id.
void SortBatch::sort() {
    for (Item& item : items_) {
        item.window = windowOf(item, 0);
    }
    sortFrom(items_.begin(), items_.end(), 0);
}

std::uint64_t SortBatch::windowOf(const Item& item, std::size_t from) const {
    std::uint64_t window = 0;
    const std::uint8_t* value = bytes_.data() + item.offset;
    if (from + 8 <= item.length) {
        // One load of eight bytes (the items are in no order in the arena by now, so this is
        // mostly a cache miss; one load lets the processor wait for several items at once).
        std::memcpy(&window, value + from, sizeof window);
        if constexpr (std::endian::native == std::endian::little) {
            window = __builtin_bswap64(window);
        }
        return window;
    }
    for (std::size_t at = from; at < from + 8; ++at) {
        window = (window << 8) | (at < item.length ? value[at] : 0u);
    }
    return window;
}

void SortBatch::sortFrom(ItemIterator begin, ItemIterator end, std::size_t depth) {
    // Items that all agree in this window need no sort by it: the next window decides.
    std::uint32_t longest = 0;
    for (;;) {
        bool agree = true;
        longest = 0;
        for (ItemIterator item = begin; item != end; ++item) {
            agree = agree && item->window == begin->window;
            longest = std::max(longest, item->length);
        }
        if (!agree || depth + 8 >= longest) {
            break;
        }
        depth += 8;
        for (ItemIterator item = begin; item != end; ++item) {
            item->window = windowOf(*item, depth);
        }
    }
    std::sort(begin, end,
              [](const Item& left, const Item& right) { return left.window < right.window; });
    for (ItemIterator run = begin; run != end;) {
        ItemIterator runEnd = run + 1;
        longest = run->length;
        while (runEnd != end && runEnd->window == run->window) {
            longest = std::max(longest, runEnd->length);
            ++runEnd;
        }
        if (runEnd - run > 1) {
            const std::size_t next = depth + 8;
            if (next >= longest) {
                std::sort(run, runEnd, [](const Item& left, const Item& right) {
                    return left.length != right.length ? left.length < right.length
                                                       : left.recordId < right.recordId;
                });
            } else {
                for (ItemIterator item = run; item != runEnd; ++item) {
                    item->window = windowOf(*item, next);
                }
                sortFrom(run, runEnd, next);
            }
        }
        run = runEnd;
    }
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
