#include "storage/container/PageImage.h"

#include "storage/container/ByteOrder.h"
#include "storage/container/ContainerStatus.h"
#include "storage/container/Format.h"
#include "storage/container/Packing.h"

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
            return Status::corrupt(fault::kEntryTooLong);
        if (entry.keyLength > entry.length())
            return Status::corrupt(fault::kEntriesMisframed);
    }
    if (page.isIndex() && page.children.size() != count)
        return Status::corrupt(fault::kEntriesMisframed);

    std::vector<std::uint8_t> area;
    frameEntries(page.entries, area);
    const std::size_t prefix = unpackedPrefix(page.isIndex(), count);
    const std::size_t expanded = prefix + area.size();
    if (expanded > page.sizeEstimate)
        return Status::corrupt(fault::kEstimateTooSmall);

    // Packed only when that saves at least one unit.
    std::size_t stored = expanded;
    std::optional<std::vector<std::uint8_t>> packed = packEntryArea(area);
    if (packed && roundedSize(prefix + packed->size()) < roundedSize(expanded)) {
        area = std::move(*packed);
        stored = prefix + area.size();
    }
    const std::size_t rounded = roundedSize(stored);
    if (rounded > kMaxPageBytes)
        return Status::corrupt(fault::kPageTooLarge);

    // expanded <= sizeEstimate (a u16) and count < expanded, so every field below fits.
    image.assign(rounded, kPadding);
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
    std::copy(area.begin(), area.end(), image.begin() + static_cast<std::ptrdiff_t>(prefix));
    return Status::success();
}

Status decodePage(std::span<const std::uint8_t> image, Page& page) {
    if (image.size() < kPageHeaderSize || image.size() > kMaxPageBytes)
        return Status::corrupt(fault::kStoredSizeMismatch);
    const std::size_t stored = byteorder::loadLe16(image, kPageStoredSizeAt);
    if (roundedSize(stored) != image.size())
        return Status::corrupt(fault::kStoredSizeMismatch);
    const std::size_t expanded = byteorder::loadLe16(image, kPageExpandedSizeAt);
    const std::uint16_t estimate = byteorder::loadLe16(image, kPageSizeEstimateAt);
    const std::size_t count = byteorder::loadLe16(image, kPageCountAt);
    const std::uint8_t level = image[kPageLevelAt];
    const std::size_t prefix = unpackedPrefix(level > 0, count);
    // The header and child numbers must lie within the data part of the image.
    if (prefix > expanded || prefix > stored)
        return Status::corrupt(fault::kEntriesMisframed);

    std::vector<std::uint8_t> unpacked;
    std::span<const std::uint8_t> area;
    if (stored < expanded) {
        if (Status s = unpackEntryArea(image.subspan(prefix, stored - prefix), expanded - prefix,
                                       unpacked);
            !s)
            return s;
        area = unpacked;
    } else {
        area = image.subspan(prefix, expanded - prefix);
    }

    std::vector<Entry> entries;
    if (Status s = unframeEntries(area, count, entries); !s)
        return s;
    std::vector<std::int32_t> children;
    if (level > 0) {
        children.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            children[i] =
                static_cast<std::int32_t>(byteorder::loadLe32(image, kPageHeaderSize + 4 * i));
    }
    page.level = level;
    page.sizeEstimate = estimate;
    page.entries = std::move(entries);
    page.children = std::move(children);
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

} // namespace shv::storage
