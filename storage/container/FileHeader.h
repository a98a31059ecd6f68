#pragma once

#include "storage/Status.h"
#include "storage/container/Format.h"

#include <array>
#include <cstdint>
#include <span>

namespace shv::storage {

// The 512-byte header at offset 0 of every catalogue file, in host byte order.
struct FileHeader {
    std::uint32_t ownAddress = 0;
    std::uint16_t headerSize = format::kHeaderSize;
    std::uint32_t logStart = 0;
    std::uint32_t logEnd = 0;
    std::array<std::uint8_t, 4> signature = format::kSignature;
    std::uint16_t reserved = 0;
    std::uint32_t lastIdentifier = 0; // stored big-endian
    std::uint32_t commitCounter = 0;
    std::int32_t rootPage = -1;
    std::array<std::uint32_t, format::kZoneCount> zoneStart{};
    std::array<std::uint32_t, format::kZoneCount> zoneEnd{};

    // Decodes a header read from disk. An empty span is a new file (the defaults above); fewer
    // than 512 bytes or a wrong signature is error 36.
    static Status parse(std::span<const std::uint8_t> bytes, FileHeader& header);
    std::array<std::uint8_t, format::kHeaderSize> serialize() const;

    // end[k] * 256 + 512 for the highest non-empty zone k, or 512 when every zone is empty.
    std::uint64_t logicalEnd() const;
    bool logPending() const { return logStart != logEnd; }

    friend bool operator==(const FileHeader&, const FileHeader&) = default;
};

} // namespace shv::storage
