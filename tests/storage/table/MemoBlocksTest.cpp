/*
 * Checks how blobs and memos are cut into numbered blocks of up to 256 data bytes, joined again,
 * and compared so that an update rewrites no unchanged block. A blob carries its length in front
 * of the first block. A memo stores no length: its trailing blanks are dropped and come back from
 * the buffer size passed to joinMemo. A failed join must leave the output buffer as it was.
 */
#include "storage/table/MemoBlocks.h"

#include <gtest/gtest.h>
#include <numeric>

namespace shv::storage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Values run from 1 to 251 and repeat out of step with the 256-byte blocks: index 0 gives 1, index
// 256 gives 6. Mixed-up blocks therefore differ, and a zero can only come from filling a gap.
Bytes counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i % 251 + 1);
    return b;
}

// The number is stored beside the bytes, so a test can remove a block and the others keep their
// positions.
std::vector<NumberedMemoBlock> numbered(const std::vector<MemoBlock>& blocks) {
    std::vector<NumberedMemoBlock> out;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        out.push_back({static_cast<std::uint16_t>(i), blocks[i]});
    return out;
}

TEST(MemoBlocks, BlobOfThreeHundredBytes) {
    const Bytes data = counting(300);
    std::vector<MemoBlock> blocks;
    ASSERT_TRUE(blobBlocks(data, blocks).ok());
    ASSERT_EQ(blocks.size(), 2u);
    // The length 300 is 12Ch, stored low byte first as 2C 01 00 00. It does not count towards the
    // 256 data bytes, which leaves 44 for the second block.
    ASSERT_EQ(blocks[0].size(), 4u + 256u);
    EXPECT_EQ(Bytes(blocks[0].begin(), blocks[0].begin() + 4), (Bytes{0x2C, 0x01, 0x00, 0x00}));
    EXPECT_EQ(Bytes(blocks[0].begin() + 4, blocks[0].end()),
              Bytes(data.begin(), data.begin() + 256));
    EXPECT_EQ(blocks[1], Bytes(data.begin() + 256, data.end()));
    EXPECT_EQ(blocks[1].size(), 44u);

    Bytes joined;
    ASSERT_TRUE(joinBlob(numbered(blocks), joined).ok());
    EXPECT_EQ(joined, data);
}

TEST(MemoBlocks, EmptyBlobAndBlankMemoHaveNoBlocks) {
    // Starts with a stale block to show that blobBlocks empties its output first.
    std::vector<MemoBlock> blocks = {Bytes{1}};
    ASSERT_TRUE(blobBlocks({}, blocks).ok());
    EXPECT_TRUE(blocks.empty());
    EXPECT_TRUE(memoBlocks(Bytes(100, ' ')).empty());
    Bytes joined = {1, 2};
    ASSERT_TRUE(joinBlob({}, joined).ok());
    EXPECT_TRUE(joined.empty());
    ASSERT_TRUE(joinMemo({}, 5, joined).ok());
    EXPECT_EQ(joined, Bytes(5, ' '));
}

TEST(MemoBlocks, MemoDropsTrailingBlanksAndReadsThemBack) {
    Bytes text = counting(600);
    text.resize(1000, ' ');
    text[300] = ' '; // a blank inside is kept
    const auto blocks = memoBlocks(text);
    // 600 bytes of text make two full blocks and one of 88; the 400 blanks after them take up no
    // block.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].size(), 256u);
    EXPECT_EQ(blocks[2].size(), 600u - 512u);
    Bytes joined;
    ASSERT_TRUE(joinMemo(numbered(blocks), 1000, joined).ok());
    EXPECT_EQ(joined, text);
    // A block of exactly 256 bytes ends the text without a further block.
    EXPECT_EQ(memoBlocks(counting(256)).size(), 1u);
}

TEST(MemoBlocks, DamagedBlocksAreRefusedWithoutTouchingTheBuffer) {
    const Bytes keep = {9, 9};
    Bytes out = keep;
    const std::vector<NumberedMemoBlock> tooLong = {{0, Bytes(257, 'a')}};
    EXPECT_EQ(joinMemo(tooLong, 1000, out).error, error::kInvalidDataFile);
    // Block 3 starts at 3 * 256 = 768, beyond the 200-byte buffer.
    const std::vector<NumberedMemoBlock> pastBuffer = {{3, Bytes(10, 'a')}};
    EXPECT_EQ(joinMemo(pastBuffer, 200, out).error, error::kInvalidDataFile);
    EXPECT_EQ(out, keep);

    // Block 0 holds the blob's length, so without it the size is unknown.
    const std::vector<NumberedMemoBlock> noFirst = {{1, Bytes(10, 'a')}};
    EXPECT_EQ(joinBlob(noFirst, out).error, error::kInvalidDataFile);
    const std::vector<NumberedMemoBlock> shortFirst = {{0, Bytes{1, 0}}};
    EXPECT_EQ(joinBlob(shortFirst, out).error, error::kInvalidDataFile);
    // The length field claims 4294967295 bytes with a single data byte behind it.
    const std::vector<NumberedMemoBlock> hugeLength = {{0, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1}}};
    EXPECT_EQ(joinBlob(hugeLength, out).error, error::kInvalidDataFile);
    // One byte more than the 4 length bytes and 256 data bytes a first block can hold.
    const std::vector<NumberedMemoBlock> firstTooLong = {{0, Bytes(261, 0)}};
    EXPECT_EQ(joinBlob(firstTooLong, out).error, error::kInvalidDataFile);
    EXPECT_EQ(out, keep);

    // A missing middle block reads as zeros.
    std::vector<MemoBlock> blocks;
    ASSERT_TRUE(blobBlocks(counting(600), blocks).ok());
    auto some = numbered(blocks);
    // Block 2 keeps its number and still lands at offset 512, leaving 256 to 511 as the gap.
    some.erase(some.begin() + 1);
    ASSERT_TRUE(joinBlob(some, out).ok());
    ASSERT_EQ(out.size(), 600u);
    EXPECT_EQ(out[256], 0);
    EXPECT_EQ(out[599], counting(600)[599]);
}

TEST(MemoBlocks, ChangesTouchOnlyBlocksWhoseBytesDiffer) {
    Bytes text = counting(700);
    const auto before = memoBlocks(text);
    // Index 300 lies in block 1, which covers 256 to 511.
    text[300] = 'X';
    auto after = memoBlocks(text);
    auto changes = memoBlockChanges(before, after);
    EXPECT_TRUE(changes.deletes.empty());
    EXPECT_EQ(changes.writes, (std::vector<std::uint16_t>{1}));

    // 200 bytes fit into one block, so blocks 1 and 2 of the earlier three have to go.
    text.resize(200);
    after = memoBlocks(text);
    changes = memoBlockChanges(before, after);
    EXPECT_EQ(changes.deletes, (std::vector<std::uint16_t>{1, 2}));
    EXPECT_EQ(changes.writes, (std::vector<std::uint16_t>{0})); // block 0 got shorter

    // With the roles swapped, block 0 grows and blocks 1 and 2 have no counterpart, so all three
    // are written.
    changes = memoBlockChanges(after, before);
    EXPECT_TRUE(changes.deletes.empty());
    EXPECT_EQ(changes.writes, (std::vector<std::uint16_t>{0, 1, 2}));

    changes = memoBlockChanges(before, before);
    EXPECT_TRUE(changes.deletes.empty());
    EXPECT_TRUE(changes.writes.empty());
}

} // namespace
} // namespace shv::storage
