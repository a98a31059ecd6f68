// Pages read ahead along a zone stand for the committed file they were read from: a commit by
// another process, or by this one, must retire them.
#include "storage/tree/ReadAhead.h"

#include "FileTestSupport.h"
#include "RecordingFileSystem.h"
#include "storage/container/FileHeader.h"
#include "storage/tree/TreeStatus.h"

#include <algorithm>

namespace shv::storage {
namespace {

using namespace testing;

// 300 entries in leaves of one size, the value text telling the version.
Model version(char mark) {
    Model model;
    for (int n = 0; n < 300; ++n) {
        model[numberedKey(n)] =
            std::string(1, mark) + std::string(180, static_cast<char>('a' + n % 26));
    }
    return model;
}

TEST(ReadAheadTest, AWalkReadsAheadAndSeesEveryLaterCommitOfAnyProcess) {
    os::MemoryFileSystem memory;
    {
        PhysicalFileRegistry maker(memory);
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(maker.acquire("/ahead.shv", denyNone(), true, file).ok());
        ASSERT_TRUE(applyChanges(*file, version('1')).ok());
    }
    RecordingFileSystem recorded(memory);
    PhysicalFileRegistry first(recorded);
    PhysicalFile* reader = nullptr;
    ASSERT_TRUE(first.acquire("/ahead.shv", denyNone(), false, reader).ok());
    recorded.calls.clear();
    EXPECT_EQ(readAll(*reader), version('1'));
    const bool readAhead = std::any_of(recorded.calls.begin(), recorded.calls.end(),
                                       [](auto& c) { return c.kind == 'r' && c.length > 4096; });
    EXPECT_TRUE(readAhead) << "a walk through the leaves reads on ahead";

    // Another process rewrites every entry (the same sizes: the pages keep their slots).
    {
        PhysicalFileRegistry second(memory);
        PhysicalFile* writer = nullptr;
        ASSERT_TRUE(second.acquire("/ahead.shv", denyNone(), false, writer).ok());
        ASSERT_TRUE(applyChanges(*writer, version('2')).ok());
    }
    EXPECT_EQ(readAll(*reader), version('2'));

    // And this process: its own commit retires what it read ahead too.
    ASSERT_TRUE(applyChanges(*reader, version('3')).ok());
    PhysicalFileRegistry third(memory);
    PhysicalFile* other = nullptr;
    ASSERT_TRUE(third.acquire("/ahead.shv", readOnlyShared(), false, other).ok());
    EXPECT_EQ(readAll(*other), version('3'));
    EXPECT_EQ(readAll(*reader), version('3'));
}

// In a damaged file the pages ahead may be missing: a walk still reads every page that is
// there, and only the missing one is an error.
TEST(ReadAheadTest, AWalkReadsEveryPageThatIsThereWhenTheFileIsCutShort) {
    os::MemoryFileSystem memory;
    {
        PhysicalFileRegistry maker(memory);
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(maker.acquire("/cut.shv", denyNone(), true, file).ok());
        ASSERT_TRUE(applyChanges(*file, version('1')).ok());
    }
    std::vector<std::uint8_t> bytes = *memory.contents("/cut.shv");
    FileHeader header;
    ASSERT_TRUE(FileHeader::parse(std::span(bytes).first(512), header).ok());
    bytes.resize(header.logicalEnd() - 300); // the last page loses its end
    ASSERT_EQ(memory.setFile("/cut.shv", bytes), 0);

    PhysicalFileRegistry registry(memory);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire("/cut.shv", readOnlyShared(), false, file).ok());
    ASSERT_TRUE(file->beginOperation(false).ok());
    std::size_t visited = 0;
    const Status s = file->tree().forEach([&](const Entry&) {
        ++visited;
        return true;
    });
    (void)file->endOperation();
    EXPECT_EQ(s.status, status::kShortRead);
    EXPECT_GT(visited, 250u) << "the pages before the cut are all read";
}

// What a zone's buffer holds: the bytes read from its address on, for one commit counter.
TEST(ReadAheadTest, HoldsTheBytesReadAheadForItsCommitOnly) {
    ReadAhead ahead;
    EXPECT_FALSE(ahead.holds(2, 1024, 512, 7)) << "nothing read yet";
    std::vector<std::uint8_t>& bytes = ahead.refill(2, 1024, 7);
    bytes.assign(4 * 512, 0x5A);
    struct Case {
        std::uint32_t units;
        std::uint64_t address;
        std::uint64_t length;
        std::uint32_t counter;
        bool held;
    };
    const Case cases[] = {
        {2, 1024, 512, 7, true},             // the first page
        {2, 1024 + 3 * 512, 512, 7, true},   // the last
        {2, 1024 + 3 * 512, 1024, 7, false}, // runs past the bytes read
        {2, 512, 512, 7, false},             // before them
        {2, 1024, 512, 8, false},            // another commit since
        {3, 1024, 512, 7, false},            // another zone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ahead.holds(c.units, c.address, c.length, c.counter), c.held)
            << c.units << " " << c.address << " " << c.length << " " << c.counter;
    }
    ahead.clear();
    EXPECT_FALSE(ahead.holds(2, 1024, 512, 7));
}

} // namespace
} // namespace shv::storage
