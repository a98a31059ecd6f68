/*
 * Cuts memo and BLOB bytes into numbered blocks, joins them again and compares two block lists.
 * Both writers share cut, and memoBlockChanges then tells which of the resulting blocks differ
 * from the earlier ones. The joins check the block sizes and bounds first and build the result in
 * a local buffer, so a failure leaves the caller's data as it was.
 */
#include "storage/table/MemoBlocks.h"

#include "storage/container/ByteOrder.h"

#include <algorithm>

namespace shv::storage {
namespace {

// 600 bytes give blocks of 256, 256 and 88; empty input gives none.
std::vector<MemoBlock> cut(std::span<const std::uint8_t> bytes) {
    std::vector<MemoBlock> blocks;
    for (std::size_t at = 0; at < bytes.size(); at += kMemoBlockSize) {
        const auto part = bytes.subspan(at, std::min(kMemoBlockSize, bytes.size() - at));
        blocks.emplace_back(part.begin(), part.end());
    }
    return blocks;
}

Status damaged() {
    return Status::failure(error::kInvalidDataFile);
}

} // namespace

std::vector<MemoBlock> memoBlocks(std::span<const std::uint8_t> text) {
    std::size_t length = text.size();
    // Only the blank character is trimmed, so trailing zero bytes are kept. A 300-byte text ending
    // in 50 blanks becomes one block of 250.
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return cut(text.first(length));
}

Status blobBlocks(std::span<const std::uint8_t> data, std::vector<MemoBlock>& blocks) {
    if (data.size() > kMaxBlobBytes)
        return Status::failure(error::kInsufficientMemory);
    blocks = cut(data);
    if (!blocks.empty()) {
        std::uint8_t length[kBlobLengthBytes];
        byteorder::storeLe32(length, 0, static_cast<std::uint32_t>(data.size()));
        // The length goes in after the cut, so the data of block n still starts at n × 256 and
        // only block 0 grows. The size limit checked above keeps the cast to 32 bits exact.
        blocks[0].insert(blocks[0].begin(), std::begin(length), std::end(length));
    }
    return Status::success();
}

Status joinMemo(std::span<const NumberedMemoBlock> blocks, std::size_t size,
                std::vector<std::uint8_t>& memo) {
    for (const auto& block : blocks) {
        const std::size_t start = std::size_t{block.number} * kMemoBlockSize;
        // With a size of 300, block 1 starts at 256 and may hold at most 44 bytes.
        if (block.bytes.size() > kMemoBlockSize || start + block.bytes.size() > size)
            return damaged();
    }
    std::vector<std::uint8_t> joined(size, ' ');
    for (const auto& block : blocks)
        std::copy(block.bytes.begin(), block.bytes.end(),
                  joined.begin() +
                      static_cast<std::ptrdiff_t>(std::size_t{block.number} * kMemoBlockSize));
    memo = std::move(joined);
    return Status::success();
}

Status joinBlob(std::span<const NumberedMemoBlock> blocks, std::vector<std::uint8_t>& data) {
    if (blocks.empty()) {
        data.clear();
        return Status::success();
    }
    const NumberedMemoBlock* first = nullptr;
    std::size_t end = 0; // the largest data length the blocks found can hold
    for (const auto& block : blocks) {
        const std::size_t limit = kMemoBlockSize + (block.number == 0 ? kBlobLengthBytes : 0);
        if (block.bytes.size() > limit)
            return damaged();
        if (block.number == 0)
            first = &block;
        // Each block counts as a full 256 bytes whatever it holds: if the highest number found is
        // 2, the stored total may be up to 768.
        end = std::max(end, (std::size_t{block.number} + 1) * kMemoBlockSize);
    }
    if (!first || first->bytes.size() < kBlobLengthBytes)
        return damaged();
    const std::size_t total = byteorder::loadLe32(first->bytes, 0);
    if (total > end)
        return damaged();

    std::vector<std::uint8_t> joined(total, 0);
    for (const auto& block : blocks) {
        auto bytes = std::span<const std::uint8_t>(block.bytes);
        if (block.number == 0)
            bytes = bytes.subspan(kBlobLengthBytes);
        const std::size_t start = std::size_t{block.number} * kMemoBlockSize;
        // Blocks that start at or beyond the total add nothing. This test also keeps the
        // subtraction below from wrapping around.
        if (start >= total)
            continue;
        // Bytes past the total are dropped: with a total of 300, block 1 gives at most 44.
        const std::size_t count = std::min(bytes.size(), total - start);
        std::copy_n(bytes.begin(), count, joined.begin() + static_cast<std::ptrdiff_t>(start));
    }
    data = std::move(joined);
    return Status::success();
}

// Compares by position, so the index is the block number and both lists must start at block 0
// without gaps. Going from three blocks to two deletes 2 and writes only those of 0 and 1 that
// differ. Numbers are cut to 16 bits, so neither list may exceed 65536 blocks.
MemoBlockChanges memoBlockChanges(std::span<const MemoBlock> before,
                                  std::span<const MemoBlock> after) {
    MemoBlockChanges changes;
    for (std::size_t i = after.size(); i < before.size(); ++i)
        changes.deletes.push_back(static_cast<std::uint16_t>(i));
    for (std::size_t i = 0; i < after.size(); ++i)
        if (i >= before.size() || before[i] != after[i])
            changes.writes.push_back(static_cast<std::uint16_t>(i));
    return changes;
}

} // namespace shv::storage
