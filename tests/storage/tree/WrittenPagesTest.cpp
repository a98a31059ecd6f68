// The images a commit wrote stand for the committed file only until the next commit of any
// process: a placement after another process's commit must work from what is on disk.
#include "storage/tree/WrittenPages.h"

#include "FileTestSupport.h"
#include "RecordingFileSystem.h"

namespace shv::storage {
namespace {

using namespace testing;

TEST(WrittenPagesTest, AnImageIsHandedOverOnceAndOnlyForItsCommitAndItsLength) {
    WrittenPages pages;
    WrittenPages::Images images;
    images.emplace_back(4, std::vector<std::uint8_t>(256, 1));
    images.emplace_back(9, std::vector<std::uint8_t>(512, 2));
    images.emplace_back(4, std::vector<std::uint8_t>(256, 3)); // named again: the later wins
    pages.keep(7, std::move(images));

    std::vector<std::uint8_t> image;
    EXPECT_FALSE(pages.take(9, 256, 7, image)) << "another length is another page";
    EXPECT_FALSE(pages.take(5, 256, 7, image)) << "not written";
    EXPECT_FALSE(pages.take(4, 256, 8, image)) << "a later commit retires them";
    ASSERT_TRUE(pages.take(4, 256, 7, image));
    EXPECT_EQ(image, std::vector<std::uint8_t>(256, 3));
    EXPECT_FALSE(pages.take(4, 256, 7, image)) << "an image is handed over once";
    ASSERT_TRUE(pages.take(9, 512, 7, image));
    EXPECT_EQ(image, std::vector<std::uint8_t>(512, 2));

    images.clear();
    images.emplace_back(4, std::vector<std::uint8_t>(256, 5));
    pages.keep(7, std::move(images));
    pages.keep(8, {});
    EXPECT_FALSE(pages.take(4, 256, 8, image)) << "the next commit's images replace them";
    EXPECT_FALSE(pages.take(4, 256, 7, image));
    pages.keep(9, {{1, std::vector<std::uint8_t>(256, 4)}});
    pages.clear();
    EXPECT_FALSE(pages.take(1, 256, 9, image));
}

// Entries whose values grow from version to version, so that every commit moves pages between
// zones and changes their parents' child numbers.
Model grown(char mark, std::size_t length) {
    Model model;
    for (int n = 0; n < 240; ++n) {
        model[numberedKey(n)] =
            std::string(1, mark) + std::string(length + n % 7, static_cast<char>('a' + n % 26));
    }
    return model;
}

TEST(WrittenPagesTest, APlacementAfterAnotherProcessCommittedWorksFromTheFileOnDisk) {
    os::MemoryFileSystem memory;
    PhysicalFileRegistry first(memory);
    PhysicalFile* mine = nullptr;
    ASSERT_TRUE(first.acquire("/kept.shv", denyNone(), true, mine).ok());
    ASSERT_TRUE(applyChanges(*mine, grown('1', 60)).ok());
    ASSERT_TRUE(applyChanges(*mine, grown('2', 90)).ok()); // keeps what it wrote
    {
        // Another process moves the same pages and changes the same parents.
        PhysicalFileRegistry second(memory);
        PhysicalFile* other = nullptr;
        ASSERT_TRUE(second.acquire("/kept.shv", denyNone(), false, other).ok());
        ASSERT_TRUE(applyChanges(*other, grown('3', 130)).ok());
    }
    ASSERT_TRUE(applyChanges(*mine, grown('4', 170)).ok());
    ASSERT_TRUE(applyChanges(*mine, grown('5', 40)).ok());

    PhysicalFileRegistry third(memory);
    PhysicalFile* reader = nullptr;
    ASSERT_TRUE(third.acquire("/kept.shv", readOnlyShared(), false, reader).ok());
    EXPECT_EQ(readAll(*reader), grown('5', 40));
    expectSoundFile(*reader);
}

// More entries than the clean pages the cache may hold, every one changed by each version.
Model many(char mark, std::size_t length) {
    Model model;
    for (int n = 0; n < 3000; ++n) {
        model[numberedKey(n)] =
            std::string(1, mark) + std::string(length + n % 5, static_cast<char>('a' + n % 26));
    }
    return model;
}

// The commit after a commit finds every page the first one wrote at hand, also those the cache
// let go: it reads none of them back from the file.
TEST(WrittenPagesTest, TheNextCommitReadsNoPageTheLastOneWrote) {
    os::MemoryFileSystem memory;
    RecordingFileSystem recorded(memory);
    PhysicalFileRegistry registry(recorded);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire("/again.shv", denyWrite(), true, file).ok());
    ASSERT_TRUE(applyChanges(*file, many('1', 60)).ok());
    ASSERT_TRUE(applyChanges(*file, many('2', 90)).ok());
    ASSERT_GT(file->cachedPageCount(), 0u);
    recorded.calls.clear();
    ASSERT_TRUE(applyChanges(*file, many('3', 130)).ok());
    std::size_t reads = 0;
    for (const auto& call : recorded.calls) {
        if (call.kind == 'r' && call.offset >= 512) {
            ++reads;
        }
    }
    EXPECT_EQ(reads, 0u) << "every page the placement needed was written by the commit before";
    EXPECT_EQ(readAll(*file), many('3', 130));
    expectSoundFile(*file);
}

} // namespace
} // namespace shv::storage
