/*
 * Converts the file header between its stored bytes and host-order fields. parse and serialize
 * mirror each other through the same offset constants and byte orders, so a change to a field's
 * place or width in one needs the same change in the other. The logical end is computed from the
 * zone bounds through ZoneTable.
 */
#include "storage/container/FileHeader.h"

#include "storage/container/ByteOrder.h"
#include "storage/container/ZoneTable.h"

#include <algorithm>

namespace shv::storage {

using namespace format;

Status FileHeader::parse(std::span<const std::uint8_t> bytes, FileHeader& header) {
    if (bytes.empty()) {
        header = FileHeader{};
        return Status::success();
    }
    // The size test runs first, so the signature compare and the loads below stay inside the span.
    // A refused header leaves the caller's object untouched.
    if (bytes.size() < kHeaderSize ||
        !std::equal(kSignature.begin(), kSignature.end(), bytes.begin() + kHeaderSignatureAt))
        return Status::failure(error::kInvalidDataFile);

    FileHeader h;
    h.ownAddress = byteorder::loadLe32(bytes, kHeaderOwnAddressAt);
    h.headerSize = byteorder::loadLe16(bytes, kHeaderSizeAt);
    h.logStart = byteorder::loadLe32(bytes, kHeaderLogStartAt);
    h.logEnd = byteorder::loadLe32(bytes, kHeaderLogEndAt);
    std::copy_n(bytes.begin() + kHeaderSignatureAt, h.signature.size(), h.signature.begin());
    h.reserved = byteorder::loadLe16(bytes, kHeaderReservedAt);
    h.lastIdentifier = byteorder::loadBe32(bytes, kHeaderLastIdentifierAt);
    h.commitCounter = byteorder::loadLe32(bytes, kHeaderCommitCounterAt);
    // Stored bytes FF FF FF FF load as 0xFFFFFFFF and become -1, the value a new header starts
    // with.
    h.rootPage = static_cast<std::int32_t>(byteorder::loadLe32(bytes, kHeaderRootPageAt));
    for (std::size_t k = 0; k < kZoneCount; ++k) {
        // Starts and ends are separate arrays of four-byte values: for k = 1 each is read 4 bytes
        // into its own array.
        h.zoneStart[k] = byteorder::loadLe32(bytes, kHeaderZoneStartAt + 4 * k);
        h.zoneEnd[k] = byteorder::loadLe32(bytes, kHeaderZoneEndAt + 4 * k);
    }
    header = h;
    return Status::success();
}

std::array<std::uint8_t, kHeaderSize> FileHeader::serialize() const {
    // Zero-filled first, so any byte that no field covers is written as zero.
    std::array<std::uint8_t, kHeaderSize> out{};
    std::span<std::uint8_t> b(out);
    byteorder::storeLe32(b, kHeaderOwnAddressAt, ownAddress);
    byteorder::storeLe16(b, kHeaderSizeAt, headerSize);
    byteorder::storeLe32(b, kHeaderLogStartAt, logStart);
    byteorder::storeLe32(b, kHeaderLogEndAt, logEnd);
    std::copy(signature.begin(), signature.end(), out.begin() + kHeaderSignatureAt);
    byteorder::storeLe16(b, kHeaderReservedAt, reserved);
    byteorder::storeBe32(b, kHeaderLastIdentifierAt, lastIdentifier);
    byteorder::storeLe32(b, kHeaderCommitCounterAt, commitCounter);
    byteorder::storeLe32(b, kHeaderRootPageAt, static_cast<std::uint32_t>(rootPage));
    for (std::size_t k = 0; k < kZoneCount; ++k) {
        byteorder::storeLe32(b, kHeaderZoneStartAt + 4 * k, zoneStart[k]);
        byteorder::storeLe32(b, kHeaderZoneEndAt + 4 * k, zoneEnd[k]);
    }
    return out;
}

std::uint64_t FileHeader::logicalEnd() const {
    return ZoneTable::fromHeader(*this).logicalEnd();
}

} // namespace shv::storage
