#pragma once

#include "storage/Status.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// A memo's bytes as memo blocks of 256 bytes, numbered from 0 for each memo of each row.
//
// MEMO: the text without its trailing blanks, cut into blocks; an all-blank memo has no
// blocks. Reading fills the memo buffer from the blocks and pads the rest with blanks.
// BLOB: the whole data, cut into blocks, with the total length (u32 little-endian) in front of
// block 0's data, so block 0 holds up to 260 bytes; a zero-length BLOB has no blocks.
constexpr std::size_t kMemoBlockSize = 256;
constexpr std::size_t kBlobLengthBytes = 4;

using MemoBlock = std::vector<std::uint8_t>; // the value part of one memo block entry

std::vector<MemoBlock> memoBlocks(std::span<const std::uint8_t> text);
// Block numbers are 16 bits, so a BLOB holds at most 65536 blocks (16 MiB); a longer one is
// error 8 (Insufficient Memory) and leaves `blocks` alone.
constexpr std::size_t kMaxBlobBytes = 0x10000 * kMemoBlockSize;
Status blobBlocks(std::span<const std::uint8_t> data, std::vector<MemoBlock>& blocks);

struct NumberedMemoBlock {
    std::uint16_t number = 0;
    MemoBlock bytes;
};

// Joins a MEMO's blocks (any order) into its buffer of `size` bytes: each block's bytes at
// number × 256, everything else blanks. A block longer than 256 bytes or reaching past the
// buffer is error 36; the buffer is then untouched.
Status joinMemo(std::span<const NumberedMemoBlock> blocks, std::size_t size,
                std::vector<std::uint8_t>& memo);

// Joins a BLOB's blocks (any order) into its data of the stored total length; bytes of a
// missing block read as 0. Error 36, data untouched, when blocks exist but block 0 does not or
// holds fewer than the 4 length bytes, when a block is too long, or when the total length reaches
// past the last block found (so a damaged length cannot make the reader allocate more than the
// blocks hold).
Status joinBlob(std::span<const NumberedMemoBlock> blocks, std::vector<std::uint8_t>& data);

// What writing a row's memo changes, from the blocks stored before to the blocks to store now:
// the block numbers to delete (no longer needed) and those to write (new or with other bytes);
// blocks with the same bytes are left alone.
struct MemoBlockChanges {
    std::vector<std::uint16_t> deletes;
    std::vector<std::uint16_t> writes;
};
MemoBlockChanges memoBlockChanges(std::span<const MemoBlock> before,
                                  std::span<const MemoBlock> after);

} // namespace shv::storage
