// Pages read ahead along a zone stand for the committed file they were read from: a commit by
// another process, or by this one, must retire them.
#include "FileTestSupport.h"
#include "RecordingFileSystem.h"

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

} // namespace
} // namespace shv::storage
