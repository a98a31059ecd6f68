/*
 * Hands lists of planned writes to writeInRuns and records, through its callback, what would reach
 * the file. Images builds the plan and keeps the bytes it refers to alive. The callbacks note the
 * offset, the joined bytes and, in one test, the number of pieces. From these the tests check that
 * touching images leave as one write, that a run has a size limit, and that a failed write ends
 * the work.
 */
#include "storage/tree/WriteRuns.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace shv::storage {
namespace {

// The bytes of one write, its pieces joined.
std::vector<std::uint8_t> joined(WritePieces pieces) {
    std::vector<std::uint8_t> out;
    for (const std::span<const std::uint8_t> piece : pieces) {
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

struct Written {
    std::uint64_t offset;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Written&) const = default;
};

// Images of `length` bytes, each filled with its own marker byte.
struct Images {
    std::vector<std::vector<std::uint8_t>> owned;
    PlannedWrites plan;
    void add(std::uint64_t offset, std::size_t length, std::uint8_t marker) {
        owned.push_back(std::vector<std::uint8_t>(length, marker));
        // The image goes into owned first, so the plan refers to bytes that outlive this call.
        // When owned grows it moves the inner vectors, whose buffers stay where they are.
        plan.emplace_back(offset, owned.back());
    }
};

std::vector<std::uint8_t> bytes(std::initializer_list<std::pair<std::size_t, std::uint8_t>> runs) {
    std::vector<std::uint8_t> out;
    for (const auto& [length, marker] : runs) {
        out.insert(out.end(), length, marker);
    }
    return out;
}

TEST(WriteInRuns, NeighboursGoOutTogetherInOffsetOrderAndGapsSplitTheRuns) {
    Images images;
    // 512, 768 and 1024 each start where the one before ends, at 256 bytes apiece. The third ends
    // at 1280, well short of 4096.
    images.add(1024, 256, 3); // planned out of order
    images.add(512, 256, 1);
    images.add(768, 256, 2);
    images.add(4096, 512, 4); // after a gap
    images.add(8192, 64, 5);
    std::vector<Written> written;
    std::vector<std::size_t> pieceCounts;
    const Status s = writeInRuns(images.plan, [&](std::uint64_t offset, WritePieces pieces) {
        written.push_back({offset, joined(pieces)});
        pieceCounts.push_back(pieces.size());
        return Status::success();
    });
    ASSERT_TRUE(s.ok());
    const std::vector<Written> expected{
        {512, bytes({{256, 1}, {256, 2}, {256, 3}})},
        {4096, bytes({{512, 4}})},
        {8192, bytes({{64, 5}})},
    };
    EXPECT_EQ(written, expected);
    EXPECT_EQ(pieceCounts, (std::vector<std::size_t>{3, 1, 1})) << "one piece per image";
}

TEST(WriteInRuns, ARunStopsAtAboutAMegabyte) {
    Images images;
    constexpr std::size_t kPage = 15104;
    for (std::size_t i = 0; i < 100; ++i) {
        images.add(512 + i * kPage, kPage, static_cast<std::uint8_t>(i));
    }
    std::vector<std::pair<std::uint64_t, std::size_t>> written;
    ASSERT_TRUE(writeInRuns(images.plan, [&](std::uint64_t offset, WritePieces pieces) {
                    written.emplace_back(offset, joined(pieces).size());
                    return Status::success();
                }).ok());
    ASSERT_EQ(written.size(), 2u);
    // 1048576 / 15104 gives 69 pages, 1042176 bytes; a 70th would pass the megabyte. The second
    // run takes the other 31 pages.
    const std::size_t first = (std::size_t{1} << 20) / kPage; // whole pages within a megabyte
    EXPECT_EQ(written[0], (std::pair<std::uint64_t, std::size_t>{512, first * kPage}));
    EXPECT_EQ(written[1].first, 512 + first * kPage);
    EXPECT_EQ(written[1].second, (100 - first) * kPage);
}

TEST(WriteInRuns, AFailedWriteStopsTheRestAndIsReturned) {
    Images images;
    // None of the three touches the next, so each is a run and a callback of its own.
    images.add(512, 256, 1);
    images.add(2048, 256, 2);
    images.add(4096, 256, 3);
    int calls = 0;
    const Status s = writeInRuns(images.plan, [&](std::uint64_t offset, WritePieces) {
        ++calls;
        return offset == 2048 ? Status::failure(28) : Status::success();
    });
    EXPECT_EQ(s.error, 28);
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace shv::storage
