#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// The items of a key build held in memory: all key values in one byte arena, with a small
// reference per item, so that a batch costs little beyond its bytes and sorts by moving
// references only.
class SortBatch {
public:
    // May throw std::bad_alloc; the sorter turns that into error 8.
    void add(std::span<const std::uint8_t> keyValue, std::uint32_t recordId);
    // Room for a batch of up to `budget` bytes of memoryUse() taken at once, so that filling
    // it never copies the batch to grow it; the memory is used only as items come. Nothing
    // is reserved when the room cannot be had.
    void reserve(std::size_t budget);
    void sort();
    // Forgets the items; with `release` also gives their memory back.
    void clear(bool release);

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // Bytes the items take: their key values and references.
    std::size_t memoryUse() const { return bytes_.size() + items_.size() * sizeof(Item); }

    std::span<const std::uint8_t> keyValue(std::size_t index) const;
    std::uint32_t recordId(std::size_t index) const { return items_[index].recordId; }

private:
    struct Item {
        // Eight bytes of the key value as a big-endian number, zero-filled beyond its end:
        // the window sort() is comparing by (its contents outside sort() mean nothing).
        std::uint64_t window;
        std::size_t offset;
        std::uint32_t length;
        std::uint32_t recordId;
    };
    using ItemIterator = std::vector<Item>::iterator;
    // Sorts items whose values agree in their first `depth` bytes (zero-filled), their
    // windows holding the eight bytes from `depth` on.
    void sortFrom(ItemIterator begin, ItemIterator end, std::size_t depth);
    std::uint64_t windowOf(const Item& item, std::size_t from) const;
    std::vector<std::uint8_t> bytes_;
    std::vector<Item> items_;
};

} // namespace shv::storage
