#pragma once

#include "storage/Status.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// The definition stream is stored as definition blocks of 512 bytes, numbered from 0; the last
// block holds the rest and is shorter unless the stream length is a multiple of 512.
constexpr std::size_t kDefinitionBlockSize = 512;

struct DefinitionBlock {
    std::uint16_t number = 0;
    std::vector<std::uint8_t> bytes;
};

// Cuts a stream into its blocks: exactly 512 bytes make one block, 513 bytes a block 0 of 512
// and a block 1 of one byte. A stream needing more than 65536 blocks cannot be stored
// (its record length limits keep a valid definition far below that): error 47.
Status cutDefinition(std::span<const std::uint8_t> stream, std::vector<DefinitionBlock>& blocks);

// Joins the blocks found for a table, in any order, into the stream. A block missing below the
// highest one found reads as 512 zero bytes, and so does the missing rest of a short block that
// is not the highest (both only reader tolerance: every block is written). A block longer than
// 512 bytes or a block number found twice is error 36. No blocks give an empty stream, which the
// decoder then rejects as truncated.
Status joinDefinition(std::span<const DefinitionBlock> blocks, std::vector<std::uint8_t>& stream);

} // namespace shv::storage
