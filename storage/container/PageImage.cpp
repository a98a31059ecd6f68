#include "storage/container/PageImage.h"

#include "storage/container/ByteOrder.h"
#include "storage/container/ContainerStatus.h"
#include "storage/container/EntryFraming.h"
#include "storage/container/Format.h"
#include "storage/container/Packing.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace shv::storage {

using namespace format;

namespace {

// Header plus child numbers: the part of a page that is never packed.
std::size_t unpackedPrefix(bool index, std::size_t count) {
    return kPageHeaderSize + (index ? 4 * count : 0);
}

} // namespace

Status encodePage(const Page& page, std::vector<std::uint8_t>& image) {
    const std::size_t count = page.entries.size();
    for (const Entry& entry : page.entries) {
        if (entry.length() > kMaxEntryLength)
            return Status::corrupt(status::kEntryTooLong);
        if (entry.keyLength > entry.length())
            return Status::corrupt(status::kEntriesMisframed);
    }
    if (page.isIndex() && page.children.size() != count)
        return Status::corrupt(status::kEntriesMisframed);

    // The entries are framed into a buffer kept for the next page this thread encodes, and
    // packed from there straight behind the image's header and child numbers; only when the
    // packing saves no unit does the framed area take its place. The padding is added behind.
    // Most pages pack (blank-padded fields), so each of their bytes is written once, never
    // copied or cleared first.
    const std::size_t prefix = unpackedPrefix(page.isIndex(), count);
    thread_local std::vector<std::uint8_t> framed;
    framed.clear();
    appendFramedEntries(page.entries, framed);
    const std::size_t expanded = prefix + framed.size();
    if (expanded > page.sizeEstimate)
        return Status::corrupt(status::kEstimateTooSmall);

    // The image never outgrows the rounded size estimate (a larger one is refused below), so
    // its room is taken once (but for a packing that grows beyond it, which is not kept).
    image.reserve(roundedSize(page.sizeEstimate));
    image.resize(prefix);
    if (!appendPackedEntryArea(framed, image) ||
        roundedSize(image.size()) >= roundedSize(expanded)) {
        image.resize(prefix);
        image.insert(image.end(), framed.begin(), framed.end());
    }
    const std::size_t stored = image.size();
    const std::size_t rounded = roundedSize(stored);
    if (rounded > kMaxPageBytes)
        return Status::corrupt(status::kPageOrFileTooLarge);
    image.resize(rounded, kPadding);

    // Every byte of the header and the child numbers is set here. expanded <= sizeEstimate (a
    // u16) and count < expanded, so every field fits.
    std::span<std::uint8_t> b(image);
    setOwnAddress(b, page.number);
    byteorder::storeLe16(b, kPageStoredSizeAt, static_cast<std::uint16_t>(stored));
    byteorder::storeLe16(b, kPageExpandedSizeAt, static_cast<std::uint16_t>(expanded));
    byteorder::storeLe16(b, kPageSizeEstimateAt, page.sizeEstimate);
    byteorder::storeLe16(b, kPageCountAt, static_cast<std::uint16_t>(count));
    image[kPageLevelAt] = page.level;
    if (page.isIndex()) {
        for (std::size_t i = 0; i < count; ++i)
            byteorder::storeLe32(b, kPageHeaderSize + 4 * i,
                                 static_cast<std::uint32_t>(page.children[i]));
    }
    return Status::success();
}

namespace {

// The header of a page image as far as it frames the entry area: the stored and expanded
// sizes, the entry count and level, and where the entry area starts.
struct ImageHeader {
    std::size_t stored = 0;
    std::size_t expanded = 0;
    std::size_t count = 0;
    std::uint8_t level = 0;
    std::uint16_t sizeEstimate = 0;
    std::size_t prefix = 0; // header and child numbers
};

// 1477 when the rounded stored size differs from the image size (or the image is no page at
// all), 1602 when the header and child numbers reach beyond the stored or expanded size.
Status readHeader(std::span<const std::uint8_t> image, ImageHeader& header) {
    if (image.size() < kPageHeaderSize || image.size() > kMaxPageBytes)
        return Status::corrupt(status::kStoredSizeMismatch);
    header.stored = byteorder::loadLe16(image, kPageStoredSizeAt);
    if (roundedSize(header.stored) != image.size())
        return Status::corrupt(status::kStoredSizeMismatch);
    header.expanded = byteorder::loadLe16(image, kPageExpandedSizeAt);
    header.sizeEstimate = byteorder::loadLe16(image, kPageSizeEstimateAt);
    header.count = byteorder::loadLe16(image, kPageCountAt);
    header.level = image[kPageLevelAt];
    header.prefix = unpackedPrefix(header.level > 0, header.count);
    // The header and child numbers must lie within the data part of the image.
    if (header.prefix > header.expanded || header.prefix > header.stored)
        return Status::corrupt(status::kEntriesMisframed);
    return Status::success();
}

// The first `wanted` bytes of the entry area (all of it when wanted is its length): in the
// image itself, or unpacked into `unpacked` (522/530 for bad packing in the groups read).
Status readArea(std::span<const std::uint8_t> image, const ImageHeader& header, std::size_t wanted,
                std::vector<std::uint8_t>& unpacked, std::span<const std::uint8_t>& area) {
    const std::size_t areaLength = header.expanded - header.prefix;
    if (header.stored >= header.expanded) {
        area = image.subspan(header.prefix, areaLength);
        return Status::success();
    }
    const Status s = unpackAreaStart(image.subspan(header.prefix, header.stored - header.prefix),
                                     areaLength, wanted, unpacked);
    area = unpacked;
    return s;
}

// What decoding a page image finds before its entries: the header fields, and the expanded
// entry area (in the image itself, or unpacked into `unpacked`).
struct ImageParts {
    std::uint8_t level = 0;
    std::uint16_t sizeEstimate = 0;
    std::size_t count = 0;
    std::span<const std::uint8_t> area;
};

// The checks of a page image up to its entry framing, shared by both decoded forms.
Status readImage(std::span<const std::uint8_t> image, std::vector<std::uint8_t>& unpacked,
                 ImageParts& parts) {
    ImageHeader header;
    if (Status s = readHeader(image, header); !s)
        return s;
    parts.sizeEstimate = header.sizeEstimate;
    parts.count = header.count;
    parts.level = header.level;
    return readArea(image, header, header.expanded - header.prefix, unpacked, parts.area);
}

// The copies of the flat decode. The rest of an entry comes from the area, kChunk bytes at a
// time (separators are a few bytes long, and a call of memmove for each would cost more than
// the copy); it reads and writes up to kChunk - 1 bytes beyond n, and `from` lies below `to`,
// each chunk being read whole before it is written, so the n bytes wanted are never
// overwritten before they are read.
constexpr std::size_t kChunk = 16;
void copyInChunks(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
    for (std::size_t done = 0; done < n; done += kChunk) {
        std::uint8_t chunk[kChunk];
        std::memcpy(chunk, from + done, kChunk);
        std::memcpy(to + done, chunk, kChunk);
    }
}

// A shared prefix comes from the entry rebuilt just before, byte by byte: wider loads of bytes
// that were only just stored by several narrower stores would stall until those stores land.
void copyBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
#if defined(__clang__)
#pragma clang loop vectorize(disable) unroll(disable)
#endif
    for (std::size_t done = 0; done < n; ++done) {
        to[done] = from[done];
    }
}

std::int32_t childAt(std::span<const std::uint8_t> image, std::size_t i) {
    return static_cast<std::int32_t>(byteorder::loadLe32(image, kPageHeaderSize + 4 * i));
}

} // namespace

Status decodeFirstKey(std::span<const std::uint8_t> image, std::uint8_t& level, std::size_t& count,
                      std::vector<std::uint8_t>& key) {
    ImageHeader header;
    if (Status s = readHeader(image, header); !s)
        return s;
    const std::size_t areaLength = header.expanded - header.prefix;
    // Placement asks this of every page it moves: the start of the area is unpacked into room
    // kept for the next call of this thread.
    thread_local std::vector<std::uint8_t> unpacked;
    std::span<const std::uint8_t> area;
    key.clear();
    if (header.count > 0) {
        // The first entry is framed with both lengths and shares nothing.
        constexpr std::size_t kFraming = 5;
        const Status misframed = Status::corrupt(status::kEntriesMisframed);
        if (areaLength < kFraming)
            return misframed;
        if (Status s = readArea(image, header, kFraming, unpacked, area); !s)
            return s;
        const std::uint8_t flags = area[0];
        const std::size_t length = byteorder::loadLe16(area, 1);
        const std::size_t keyLength = byteorder::loadLe16(area, 3);
        if ((flags & framing::kLengthFollows) == 0 || (flags & framing::kKeyLengthFollows) == 0 ||
            (flags & framing::kSharedMask) != 0 || keyLength > length ||
            length > areaLength - kFraming)
            return misframed;
        if (Status s = readArea(image, header, kFraming + keyLength, unpacked, area); !s)
            return s;
        key.assign(area.begin() + kFraming,
                   area.begin() + static_cast<std::ptrdiff_t>(kFraming + keyLength));
    }
    level = header.level;
    count = header.count;
    return Status::success();
}

Status decodePage(std::span<const std::uint8_t> image, Page& page) {
    std::vector<std::uint8_t> unpacked;
    ImageParts parts;
    if (Status s = readImage(image, unpacked, parts); !s)
        return s;
    std::vector<Entry> entries;
    if (Status s = unframeEntries(parts.area, parts.count, entries); !s)
        return s;
    std::vector<std::int32_t> children;
    if (parts.level > 0) {
        children.resize(parts.count);
        for (std::size_t i = 0; i < parts.count; ++i)
            children[i] = childAt(image, i);
    }
    page.level = parts.level;
    page.sizeEstimate = parts.sizeEstimate;
    page.entries = std::move(entries);
    page.children = std::move(children);
    return Status::success();
}

Status decodeFlatPage(std::span<const std::uint8_t> image, FlatPage& page) {
    std::vector<std::uint8_t> bytes;
    ImageParts parts;
    if (Status s = readImage(image, bytes, parts); !s)
        return s;
    // The entry area becomes the start of the buffer (it is there already when it was
    // unpacked). The walk places every entry where its own bytes lie; on a leaf, the entries
    // that share a prefix are then rebuilt behind the area.
    const std::size_t areaLength = parts.area.size();
    const bool leaf = parts.level == 0;
    std::vector<FlatEntry> entries;
    entries.reserve(std::min(parts.count, areaLength));
    std::size_t rebuilt = 0;
    const Status walked = walkFraming(parts.area, parts.count, [&](const FramedEntry& framed) {
        FlatEntry entry;
        entry.at = static_cast<std::uint32_t>(framed.restAt);
        entry.length = static_cast<std::uint16_t>(framed.length);
        entry.keyLength = static_cast<std::uint16_t>(framed.keyLength);
        entry.shared = static_cast<std::uint8_t>(framed.shared);
        entries.push_back(entry);
        if (framed.shared > 0)
            rebuilt += framed.length;
    });
    if (!walked)
        return walked;
    if (!leaf) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].child = childAt(image, i);
        rebuilt = 0;
    }
    // The rebuild may write up to kChunk - 1 bytes past an entry (the next entry or the slack
    // behind the last one takes them).
    const std::size_t size = areaLength + rebuilt;
    const std::size_t slack = rebuilt > 0 ? kChunk : 0;
    if (parts.area.data() != bytes.data()) {
        bytes.reserve(size + slack);
        bytes.assign(parts.area.begin(), parts.area.end());
    }
    if (rebuilt > 0) {
        bytes.resize(size + slack);
        std::uint8_t* const base = bytes.data();
        std::size_t end = areaLength;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            FlatEntry& entry = entries[i];
            if (entry.shared > 0) {
                // The prefix comes from the entry before, which lies wholly before `end` and
                // is already in its final place; the rest starts where the framing put it.
                copyBytes(base + end, base + entries[i - 1].at, entry.shared);
                copyInChunks(base + end + entry.shared, base + entry.at,
                             entry.length - entry.shared);
                entry.at = static_cast<std::uint32_t>(end);
                entry.shared = 0;
                end += entry.length;
            }
        }
        bytes.resize(size);
    }
    page.level = parts.level;
    page.sizeEstimate = parts.sizeEstimate;
    page.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    page.entries = std::move(entries);
    return Status::success();
}

std::uint16_t storedSizeOf(std::span<const std::uint8_t> image) {
    if (image.size() < kPageStoredSizeAt + 2)
        return 0;
    return byteorder::loadLe16(image, kPageStoredSizeAt);
}

void setOwnAddress(std::span<std::uint8_t> image, std::int32_t pageNumber) {
    if (image.size() < kPageOwnAddressAt + 4)
        return;
    // Truncation to u32 is the format's own width; placed pages always fit (kMaxUnitEnd).
    byteorder::storeLe32(image, kPageOwnAddressAt,
                         static_cast<std::uint32_t>(pageAddress(pageNumber)));
}

namespace {

// The number of child numbers of an index page image, when they all lie within its stored size.
std::optional<std::size_t> childCount(std::span<const std::uint8_t> image) {
    if (image.size() < kPageHeaderSize || image[kPageLevelAt] == 0) {
        return std::nullopt;
    }
    const std::size_t count = byteorder::loadLe16(image, kPageCountAt);
    const std::size_t stored = byteorder::loadLe16(image, kPageStoredSizeAt);
    if (stored > image.size() || kPageHeaderSize + 4 * count > stored) {
        return std::nullopt;
    }
    return count;
}

} // namespace

std::optional<std::size_t> childPosition(std::span<const std::uint8_t> image, std::uint8_t level,
                                         std::int32_t child) {
    const std::optional<std::size_t> count = childCount(image);
    if (!count || image[kPageLevelAt] != level) {
        return std::nullopt;
    }
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < *count; ++i) {
        if (byteorder::loadLe32(image, kPageHeaderSize + 4 * i) ==
            static_cast<std::uint32_t>(child)) {
            if (found) {
                return std::nullopt; // named twice: a damaged page
            }
            found = i;
        }
    }
    return found;
}

bool setChildNumber(std::span<std::uint8_t> image, std::size_t position, std::int32_t from,
                    std::int32_t to) {
    const std::optional<std::size_t> count = childCount(image);
    const std::size_t at = kPageHeaderSize + 4 * position;
    if (!count || position >= *count ||
        byteorder::loadLe32(image, at) != static_cast<std::uint32_t>(from)) {
        return false;
    }
    byteorder::storeLe32(image, at, static_cast<std::uint32_t>(to));
    return true;
}

bool setChildNumbers(std::span<std::uint8_t> image, std::span<const std::int32_t> children) {
    const std::optional<std::size_t> count = childCount(image);
    if (!count || *count != children.size()) {
        return false;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        byteorder::storeLe32(image, kPageHeaderSize + 4 * i,
                             static_cast<std::uint32_t>(children[i]));
    }
    return true;
}

} // namespace shv::storage
