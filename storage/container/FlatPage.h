#pragma once

#include "storage/container/Page.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace shv::storage {

// Where one entry of a flat page lies in the page's buffer, and its child on index pages. On
// a leaf `at` is where the whole entry lies; on an index page the entry's first `shared`
// bytes are those of the entry before it and only the rest lies at `at` (see FlatPage).
struct FlatEntry {
    std::uint32_t at = 0;
    std::uint16_t length = 0;
    std::uint16_t keyLength = 0;
    std::int32_t child = 0;
    std::uint8_t shared = 0;
};

// A page decoded for reading: the bytes of all its entries in one buffer and a table saying
// where each entry lies, so that reading a page costs two allocations however many entries it
// holds. The buffer is the expanded entry area itself. On a leaf, the entries that share a
// prefix with the one before are rebuilt behind the area, so that every entry lies whole in
// the buffer. An index page is read once or twice per search and then mostly dropped again, so
// its separators are not rebuilt at all: it is searched along its framing (countNotAbove,
// countBelow), which compares only the bytes that differ from the separator before. Clean
// pages are held in this form until something needs them as a Page. The buffer is shared, so that
// a row read from a leaf can keep referring to its bytes after the page has left the cache
// instead of being copied out (see ReadImage); nothing changes it once it is decoded.
struct FlatPage {
    std::int32_t number = -1;
    std::uint8_t level = 0;
    std::uint16_t sizeEstimate = 13;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::vector<FlatEntry> entries;

    bool isIndex() const { return level > 0; }
    std::size_t size() const { return entries.size(); }
    // The entry at position i, and its key part: leaves only (an index page's separators are
    // not whole in the buffer; copyEntry() rebuilds one).
    std::span<const std::uint8_t> entryBytes(std::size_t i) const {
        return {bytes->data() + entries[i].at, entries[i].length};
    }
    std::span<const std::uint8_t> key(std::size_t i) const {
        return {bytes->data() + entries[i].at, entries[i].keyLength};
    }

    // Index pages: how many separators have a key part not above `key`, and how many one
    // below it (the entries are in entry order).
    std::size_t countNotAbove(std::span<const std::uint8_t> key) const;
    std::size_t countBelow(std::span<const std::uint8_t> key) const;

private:
    // The number of leading separators whose key part is below `key` (or not above it, with
    // `orEqual`).
    std::size_t countWhile(std::span<const std::uint8_t> key, bool orEqual) const;
    std::size_t countAlongFraming(std::span<const std::uint8_t> key, bool orEqual) const;
    std::size_t countByHalves(std::span<const std::uint8_t> key, bool orEqual) const;
    void rebuildKeys() const;

    // Most index pages read are searched a few times and dropped, and for them the walk along
    // the framing is cheapest. The root and the levels just below it serve nearly every
    // search, though: a page searched kSearchesAlongFraming times gets its separators' key
    // parts rebuilt, one after another in keyBytes_ (key i ends at keyEnds_[i]), and from then
    // on is searched by halves. A flat page's entries never change once it is decoded, so
    // neither do these.
    static constexpr std::uint32_t kSearchesAlongFraming = 7;
    mutable std::vector<std::uint8_t> keyBytes_;
    mutable std::vector<std::uint32_t> keyEnds_;
    mutable std::uint32_t searches_ = 0;
};

// The same page as a Page, with one Entry per entry (for changes, and for the code that works
// on Page).
Page pageOf(const FlatPage& flat);

// The entry at position i as an Entry, reusing the buffer `entry` already holds.
void copyEntry(const FlatPage& flat, std::size_t i, Entry& entry);

} // namespace shv::storage
