#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The fixed numbers of the catalogue file container.
namespace shv::storage::format {

constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kUnitSize = 256;       // pages are counted and sized in 256-byte units
constexpr std::uint32_t kMaxPageUnits = 59;  // a page occupies 1 to 59 units
constexpr std::size_t kMaxPageBytes = 15104; // 59 * 256
constexpr std::size_t kZoneCount = 60;       // zones 0..59; zone 0 is never used
constexpr std::size_t kPageHeaderSize = 13;
constexpr std::size_t kMaxEntryLength = 15093;
constexpr std::size_t kIoGranule = 64; // every read and write is a multiple of this
constexpr std::uint8_t kPadding = 0xB0;
constexpr std::array<std::uint8_t, 4> kSignature{0x74, 0x4F, 0x70, 0x53};

// Byte offsets of the header fields.
constexpr std::size_t kHeaderOwnAddressAt = 0;
constexpr std::size_t kHeaderSizeAt = 4;
constexpr std::size_t kHeaderLogStartAt = 6;
constexpr std::size_t kHeaderLogEndAt = 10;
constexpr std::size_t kHeaderSignatureAt = 14;
constexpr std::size_t kHeaderReservedAt = 18;
constexpr std::size_t kHeaderLastIdentifierAt = 20; // big-endian
constexpr std::size_t kHeaderCommitCounterAt = 24;
constexpr std::size_t kHeaderRootPageAt = 28;
constexpr std::size_t kHeaderZoneStartAt = 32;
constexpr std::size_t kHeaderZoneEndAt = 272;

// Byte offsets of the page header fields.
constexpr std::size_t kPageOwnAddressAt = 0;
constexpr std::size_t kPageStoredSizeAt = 4;
constexpr std::size_t kPageExpandedSizeAt = 6;
constexpr std::size_t kPageSizeEstimateAt = 8;
constexpr std::size_t kPageCountAt = 10;
constexpr std::size_t kPageLevelAt = 12;

// Addresses in the header and in pages are u32, so no zone may reach beyond the unit whose end
// is still addressable: end * 256 + 512 <= 0xFFFFFFFF.
constexpr std::uint32_t kMaxUnitEnd = (0xFFFFFFFFu - kHeaderSize) / kUnitSize;

// Split limits of the entry tree.
constexpr std::uint32_t kSplitHardLimit = 15094;
constexpr std::uint32_t kSplitSoftLimit = 4096;
constexpr std::size_t kSplitSoftEntries = 20;

// Byte offset of page number n.
constexpr std::uint64_t pageAddress(std::int32_t pageNumber) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(pageNumber)) * kUnitSize +
           kHeaderSize;
}

// Size rounded up to a multiple of 256 (0 stays 0).
constexpr std::size_t roundedSize(std::size_t size) {
    return (size + kUnitSize - 1) / kUnitSize * kUnitSize;
}

} // namespace shv::storage::format
