// The count of durable flushes the real file system asks for: what the benchmark prints beside
// its times, so it must count every flush of a file and of a directory, and nothing else.
#include "storage/os/FlushCount.h"

#include "FileSystemBench.h"

#include <gtest/gtest.h>

namespace shv::storage::os::test {
namespace {

OpenMode readWrite() {
    return OpenMode::of(OpenMode::kReadWrite, OpenMode::kDenyNone);
}

TEST(FlushCountTest, CountsFileFlushesAndDirectoryFlushesOfTheRealFileSystem) {
    TempDirectory directory;
    PosixFileSystem fs;
    std::unique_ptr<OsFile> file;
    std::uint64_t before = flushesSoFar();
    ASSERT_EQ(fs.create(directory.file("a.shv"), readWrite(), file), 0);
    const std::uint64_t afterCreate = flushesSoFar();
    EXPECT_GT(afterCreate, before) << "a durable new directory entry is a flush";

    ASSERT_EQ(writeText(*file, 0, "bytes"), 0);
    EXPECT_EQ(flushesSoFar(), afterCreate) << "a write is no flush";
    ASSERT_EQ(file->flush(), 0);
    ASSERT_EQ(file->flush(), 0);
    EXPECT_EQ(flushesSoFar(), afterCreate + 2);

    std::unique_ptr<OsFile> scratch;
    before = flushesSoFar();
    ASSERT_EQ(fs.createScratch(directory.file("run.tmp"), readWrite(), scratch), 0);
    scratch.reset();
    ASSERT_EQ(fs.removeScratch(directory.file("run.tmp")), 0);
    EXPECT_EQ(flushesSoFar(), before) << "scratch files wait for no flush";
}

TEST(FlushCountTest, FilesInMemoryAreNotCounted) {
    MemoryBench bench;
    std::unique_ptr<OsFile> file;
    const std::uint64_t before = flushesSoFar();
    ASSERT_EQ(bench.fileSystem().create(bench.file("a.shv"), readWrite(), file), 0);
    ASSERT_EQ(file->flush(), 0);
    EXPECT_EQ(flushesSoFar(), before);
}

} // namespace
} // namespace shv::storage::os::test
