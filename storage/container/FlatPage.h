#pragma once

#include "storage/container/Page.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// Where one entry of a flat page lies in the page's buffer, and its child on index pages.
struct FlatEntry {
    std::uint32_t at = 0;
    std::uint16_t length = 0;
    std::uint16_t keyLength = 0;
    std::int32_t child = 0;
};

// A page decoded for reading: the bytes of all its entries in one buffer and a table saying
// where each entry lies, so that reading a page costs two allocations however many entries it
// holds. The buffer is the expanded entry area itself (an entry that shares no prefix with the
// one before it is read where the framing put it), followed by the entries rebuilt from a
// shared prefix. Clean pages are held in this form until something needs them as a Page.
struct FlatPage {
    std::int32_t number = -1;
    std::uint8_t level = 0;
    std::uint16_t sizeEstimate = 13;
    std::vector<std::uint8_t> bytes;
    std::vector<FlatEntry> entries;

    bool isIndex() const { return level > 0; }
    std::size_t size() const { return entries.size(); }
    std::span<const std::uint8_t> entryBytes(std::size_t i) const {
        return {bytes.data() + entries[i].at, entries[i].length};
    }
    std::span<const std::uint8_t> key(std::size_t i) const {
        return {bytes.data() + entries[i].at, entries[i].keyLength};
    }
};

// The same page as a Page, with one Entry per entry (for changes, and for the code that works
// on Page).
Page pageOf(const FlatPage& flat);

// The entry at position i as an Entry, reusing the buffer `entry` already holds.
void copyEntry(const FlatPage& flat, std::size_t i, Entry& entry);

} // namespace shv::storage
