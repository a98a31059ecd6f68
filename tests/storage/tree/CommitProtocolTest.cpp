#include "FileTestSupport.h"
#include "RecordingFileSystem.h"

namespace shv::storage {
namespace {

using namespace testing;

std::vector<RecordedCall> withoutReads(const std::vector<RecordedCall>& calls) {
    std::vector<RecordedCall> kept;
    for (const RecordedCall& c : calls) {
        if (c.kind != 'r') {
            kept.push_back(c);
        }
    }
    return kept;
}

class CommitProtocolTest : public ::testing::Test {
protected:
    PhysicalFile* open() {
        PhysicalFile* file = nullptr;
        EXPECT_TRUE(registry.acquire("/cat.shv", denyWrite(), true, file).ok());
        return file;
    }

    os::MemoryFileSystem memory;
    RecordingFileSystem fs{memory};
    PhysicalFileRegistry registry{fs};
};

TEST_F(CommitProtocolTest, APageBelowTheOldEndIsWrittenToTheLogAndThenHome) {
    PhysicalFile* file = open();
    ASSERT_TRUE(applyChanges(*file, {{"a", "1"}, {"b", "2"}}).ok());
    fs.calls.clear();
    ASSERT_TRUE(applyChanges(*file, {{"a", "3"}}).ok());
    // One page of one unit at 512; the old end is 768, so the log starts there. The page and
    // the header after it lie next to each other in the log and go out as one write.
    const std::vector<RecordedCall> expected{
        {'w', 768, 768}, // P1.4, P1.5 the page into the log, then the header, last
        {'f', 0, 0},     // P1.6
        {'w', 0, 512},   //      the header copy pointing at the log
        {'f', 0, 0},     //
        {'w', 512, 256}, // P2.1 the page home
        {'w', 0, 512},   //      the new header
        {'f', 0, 0},     // P2.2
        {'w', 0, 512},   //      log pointers reset
        {'f', 0, 0},
    };
    EXPECT_EQ(withoutReads(fs.calls), expected);
    // Phase 2 reads the header back before resetting the log pointers.
    const RecordedCall readBack{'r', 0, 512};
    EXPECT_NE(std::find(fs.calls.begin(), fs.calls.end(), readBack), fs.calls.end());

    // The logged header holds the final log pointers, its own 512 bytes counted.
    const auto bytes = *memory.contents("/cat.shv");
    FileHeader logged;
    ASSERT_TRUE(FileHeader::parse(std::span(bytes).subspan(1024, 512), logged).ok());
    EXPECT_EQ(logged.logStart, 768u);
    EXPECT_EQ(logged.logEnd, 768u + 256u + 512u);
    EXPECT_EQ(logged.commitCounter, 3u);
    EXPECT_EQ(file->header().commitCounter, 4u);
}

TEST_F(CommitProtocolTest, PagesBeyondTheOldEndAreWrittenOnce) {
    PhysicalFile* file = open();
    fs.calls.clear();
    ASSERT_TRUE(applyChanges(*file, {{"a", "1"}}).ok());
    // A new file: first the header an empty file stands for, made durable; then the old end
    // is 512, page 0 lies at it, so nothing but the header is logged (right after the page,
    // in the same write).
    const std::vector<RecordedCall> expected{
        {'w', 0, 512}, {'f', 0, 0},   {'w', 512, 768}, {'f', 0, 0},   {'w', 0, 512},
        {'f', 0, 0},   {'w', 0, 512}, {'f', 0, 0},     {'w', 0, 512}, {'f', 0, 0},
    };
    EXPECT_EQ(withoutReads(fs.calls), expected);

    // A root split: the root (below the old end) is logged, the two new leaves beyond the old
    // end go home at once.
    Model puts;
    for (int i = 0; i < 30; ++i) {
        puts[numberedKey(i)] = std::string(200, 'v');
    }
    fs.calls.clear();
    const std::uint64_t oldEnd = file->committedHeader().logicalEnd();
    ASSERT_TRUE(applyChanges(*file, puts).ok());
    const auto calls = withoutReads(fs.calls);
    const FileHeader& header = file->committedHeader();
    // Neighbouring pages go out in one write, so the writes are counted in bytes: every byte
    // below the log is written home at most once, and the log holds exactly the pages below
    // the old end (once each) and the header.
    std::size_t flushes = 0;
    std::uint64_t below = 0;
    std::uint64_t beyond = 0;
    std::uint64_t logged = 0;
    std::map<std::uint64_t, std::uint64_t> homeRanges; // offset -> length
    for (const RecordedCall& c : calls) {
        if (c.kind == 'f') {
            ++flushes;
            continue;
        }
        if (c.offset == 0) {
            continue; // the header
        }
        // One write may hold pages beyond the old end and the log that follows them.
        const std::uint64_t end = c.offset + c.length;
        const std::uint64_t homeEnd = std::min<std::uint64_t>(end, header.logStart);
        if (c.offset < homeEnd) {
            EXPECT_TRUE(homeRanges.emplace(c.offset, homeEnd - c.offset).second) << c.offset;
            (c.offset < oldEnd ? below : beyond) += homeEnd - c.offset;
        }
        if (end > header.logStart) {
            logged += end - std::max<std::uint64_t>(c.offset, header.logStart);
        }
    }
    std::uint64_t reached = 0;
    for (const auto& [offset, length] : homeRanges) {
        EXPECT_GE(offset, reached) << "home writes overlap at " << offset;
        reached = offset + length;
    }
    EXPECT_EQ(flushes, 4u);
    EXPECT_GE(beyond, 2u * format::kUnitSize) << "the two new leaves";
    EXPECT_GT(below, 0u) << "the root";
    EXPECT_EQ(logged, below + format::kHeaderSize);
    expectSoundFile(*file);
}

TEST_F(CommitProtocolTest, NothingChangedWritesNothing) {
    PhysicalFile* file = open();
    ASSERT_TRUE(applyChanges(*file, {{"a", "1"}}).ok());
    fs.calls.clear();
    ASSERT_TRUE(file->beginOperation(true).ok());
    ASSERT_TRUE(file->endOperation().ok());
    EXPECT_TRUE(withoutReads(fs.calls).empty());
}

} // namespace
} // namespace shv::storage
