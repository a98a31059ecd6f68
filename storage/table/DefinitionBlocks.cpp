/*
 * Splits a definition stream into numbered blocks and rebuilds it from them. Cutting numbers the
 * blocks by position, and joining places each by its number, so the order they arrive in does not
 * matter. On failure neither function touches its output.
 */
#include "storage/table/DefinitionBlocks.h"

#include <algorithm>

namespace shv::storage {

Status cutDefinition(std::span<const std::uint8_t> stream, std::vector<DefinitionBlock>& blocks) {
    // Rounds up: 513 bytes give 1024 / 512 = 2 blocks, and an empty stream gives none.
    const std::size_t count = (stream.size() + kDefinitionBlockSize - 1) / kDefinitionBlockSize;
    // 65536 blocks use up the 16-bit numbers 0 to 65535.
    if (count > 0x10000)
        return Status::failure(error::kInvalidRecordDeclaration);
    blocks.clear();
    blocks.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto part = stream.subspan(
            i * kDefinitionBlockSize,
            std::min(kDefinitionBlockSize, stream.size() - i * kDefinitionBlockSize));
        blocks.push_back({static_cast<std::uint16_t>(i), {part.begin(), part.end()}});
    }
    return Status::success();
}

Status joinDefinition(std::span<const DefinitionBlock> blocks, std::vector<std::uint8_t>& stream) {
    std::size_t highest = 0;
    for (const auto& block : blocks) {
        // The copy below relies on this limit to stay inside the joined buffer.
        if (block.bytes.size() > kDefinitionBlockSize)
            return Status::failure(error::kInvalidDataFile);
        highest = std::max<std::size_t>(highest, block.number);
    }
    std::vector<std::uint8_t> joined;
    if (!blocks.empty()) {
        std::vector<bool> seen(highest + 1, false);
        std::size_t lastLength = 0;
        for (const auto& block : blocks) {
            if (seen[block.number])
                return Status::failure(error::kInvalidDataFile);
            seen[block.number] = true;
            if (block.number == highest)
                lastLength = block.bytes.size();
        }
        // Only the highest block sets the end: blocks 0 and 2, the latter of 10 bytes, give 2 *
        // 512 + 10 = 1034 bytes.
        joined.assign(highest * kDefinitionBlockSize + lastLength, 0);
        for (const auto& block : blocks)
            std::copy(block.bytes.begin(), block.bytes.end(),
                      joined.begin() +
                          static_cast<std::ptrdiff_t>(block.number * kDefinitionBlockSize));
    }
    stream = std::move(joined);
    return Status::success();
}

} // namespace shv::storage
