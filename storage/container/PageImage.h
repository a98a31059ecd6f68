#pragma once

#include "storage/Status.h"
#include "storage/container/FlatPage.h"
#include "storage/container/Page.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shv::storage {

// Serialises a page into its on-disk image: header, child numbers, framed (and, where that saves
// a unit, packed) entry area, 0xB0 padding up to the rounded size, own address from
// page.number. Status 1659 when the expanded size exceeds the size estimate, 1678 when the
// image would exceed 15104 bytes. image.size() / 256 is the page's zone. A page whose entries
// cannot be written at all is refused before anything is framed: an entry longer than 15093
// bytes is status 824; a key part longer than its entry, or an index page whose child numbers
// do not match its entries one for one, is status 1602. A negative (temporary) page number
// gives a meaningless own address; setOwnAddress() puts the real one in after placement.
Status encodePage(const Page& page, std::vector<std::uint8_t>& image);

// Decodes a page image of its zone's size. Status 1477 when the rounded stored size differs from
// the image size (or the image is shorter than a page header or longer than 15104 bytes),
// 522/530 for bad packing, 1602 when the entries do not end at the expanded size (also when the
// header and child numbers alone reach beyond the stored or expanded size). The area is unpacked
// exactly when stored size < expanded size. The own address is not checked; page.number is left
// as it is, and on failure the page is not touched at all.
Status decodePage(std::span<const std::uint8_t> image, Page& page);
// The same decode into the flat form of a clean page, with the same checks and statuses.
Status decodeFlatPage(std::span<const std::uint8_t> image, FlatPage& page);

// What a page move needs of an image: its level, its entry count and the key part of its first
// entry (empty when it has none). Only the header and the start of the entry area are read and
// checked (1477 and 1602 as decodePage gives them, 522/530 for the packed groups read); the rest
// of the image is left as it is.
Status decodeFirstKey(std::span<const std::uint8_t> image, std::uint8_t& level, std::size_t& count,
                      std::vector<std::uint8_t>& key);

// Reads the stored size field of an image (offset 4), as the log walk needs; 0 when the image
// is too short to hold it.
std::uint16_t storedSizeOf(std::span<const std::uint8_t> image);

// Rewrites the own address field (offset 0) for page number n, for an image that was encoded
// before its page was placed (or moved) by the zone algorithms. Images shorter than 4 bytes are
// left alone.
void setOwnAddress(std::span<std::uint8_t> image, std::int32_t pageNumber);

// The position of child `child` on an index page image of `level`: nothing unless the image is
// such a page and names that child exactly once within its stored size.
std::optional<std::size_t> childPosition(std::span<const std::uint8_t> image, std::uint8_t level,
                                         std::int32_t child);
// Changes the child number at `position` of an index page image from `from` to `to` (child
// numbers are never packed, so nothing else moves). False, with the image untouched, when the
// image is no index page with such a child within its stored size.
bool setChildNumber(std::span<std::uint8_t> image, std::size_t position, std::int32_t from,
                    std::int32_t to);

// Writes the child numbers of an index page image, for an image encoded before placement moved
// some of its children (child numbers are never packed, so nothing else changes). False, with
// the image untouched, when it is no index page with that many children within its stored size.
bool setChildNumbers(std::span<std::uint8_t> image, std::span<const std::int32_t> children);

// Entry framing on its own: the flag byte, optional lengths and shared prefix of each entry.
void frameEntries(const std::vector<Entry>& entries, std::vector<std::uint8_t>& area);
// The same framing appended to what `area` already holds.
void appendFramedEntries(const std::vector<Entry>& entries, std::vector<std::uint8_t>& area);
Status unframeEntries(std::span<const std::uint8_t> area, std::size_t count,
                      std::vector<Entry>& entries);

} // namespace shv::storage
