// Commits on a real catalogue file copy the pages they move, and the parents whose child
// numbers they change, out of the mapping of the file instead of reading them, and a walk
// decodes its pages there as well. The file ends up byte for byte as one written where nothing
// is mapped, and so does one whose mapping was cut underneath: every image taken from it is
// read again.
#include "DriverFixture.h"
#include "storage/container/Format.h"
#include "storage/os/FaultyFileSystem.h"
#include "tests/storage/support/TempDirectory.h"
#include "tests/storage/tree/RecordingFileSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace shv::storage::test {
namespace {

using storage::testing::RecordedCall;
using storage::testing::RecordingFileSystem;

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads of the file's pages (past its header) among the calls.
std::size_t pageReads(const std::vector<RecordedCall>& calls) {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [](const RecordedCall& c) {
            return c.kind == 'r' && c.offset >= format::kHeaderSize;
        }));
}

std::size_t mappedReads(const std::vector<RecordedCall>& calls) {
    return static_cast<std::size_t>(std::count_if(
        calls.begin(), calls.end(), [](const RecordedCall& c) { return c.kind == 'm'; }));
}

TEST(MappedCommitTest, CommitsAndWalksTakePagesFromTheMappingAndWriteTheSameBytes) {
    constexpr int kRows = 4000;
    struct Way {
        const char* name;
        bool maps;
        bool cut;
    };
    const Way ways[] = {{"read", false, false}, {"mapped", true, false}, {"cut", true, true}};
    os::test::TempDirectory directory; // removed with the files in it
    const std::string path = directory.file("people.shv");
    std::vector<std::vector<std::uint8_t>> results;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        std::filesystem::remove(path);
        os::FaultyFileSystem unmapped(os::realFileSystem()); // its handles map nothing
        RecordingFileSystem recorded(way.maps ? os::realFileSystem()
                                              : static_cast<os::FileSystem&>(unmapped));
        recorded.mappingCut = way.cut;
        StorageSession session(recorded);
        FileInterface& files = session.files();
        Table t(path);
        ASSERT_EQ(files.create(t.file).error, 0);
        ASSERT_EQ(files.open(t.file, kCatalogueMode).error, 0);
        ASSERT_EQ(files.stream(t.file).error, 0);
        for (int i = 0; i < kRows; ++i) {
            t.person("Person " + std::to_string(i * 7919 % kRows), "City", i);
            ASSERT_EQ(files.add(t.file).error, 0);
        }
        ASSERT_EQ(files.flush(t.file).error, 0);
        const std::vector<RecordedCall> adding = recorded.calls;
        recorded.calls.clear();

        // Every row, in record order.
        ASSERT_EQ(files.set(t.file).error, 0);
        int rows = 0;
        for (Status s = files.next(t.file); s.error != error::kRecordNotAvailable;
             s = files.next(t.file)) {
            ASSERT_EQ(s.error, 0);
            EXPECT_EQ(t.age(), rows);
            ++rows;
        }
        EXPECT_EQ(rows, kRows);
        const std::vector<RecordedCall> walking = recorded.calls;
        ASSERT_EQ(files.close(t.file).error, 0);
        results.push_back(fileBytes(path));

        if (way.maps && !way.cut) {
            EXPECT_EQ(pageReads(adding), 0u) << "the commits read no page";
            EXPECT_EQ(pageReads(walking), 0u) << "the walk read no page";
            EXPECT_GT(mappedReads(adding), 100u);
            EXPECT_GT(mappedReads(walking), 100u);
        } else {
            EXPECT_GT(pageReads(adding), 0u);
            EXPECT_GT(pageReads(walking), 0u);
        }
    }
    EXPECT_EQ(results[1], results[0]) << "the mapped commits wrote other bytes";
    EXPECT_EQ(results[2], results[0]) << "the commits through a cut mapping wrote other bytes";
}

} // namespace
} // namespace shv::storage::test
