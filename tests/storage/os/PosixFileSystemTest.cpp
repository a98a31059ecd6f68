// What only the real file system shows: locks and sharing between processes, races between
// openers, permissions, paths relative to the current directory.
#include "ChildProcess.h"
#include "FileSystemBench.h"
#include "storage/Status.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shv::storage::os::test {
namespace {

constexpr std::uint64_t kLockBase = 0x80000000;

class PosixFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<OsFile> handle;
        ASSERT_EQ(fs_.create(path_, mode(0x42), handle), 0);
        ASSERT_EQ(writeText(*handle, 0, "tiny"), 0);
    }

    TempDirectory directory_;
    PosixFileSystem fs_;
    const std::string path_ = directory_.file("file.shv");
};

TEST_F(PosixFileSystemTest, LocksExcludeAnotherProcessBothWays) {
    {
        HeldChild holder([&] {
            static std::unique_ptr<OsFile> handle;
            PosixFileSystem fs;
            if (fs.open(path_, mode(0x40), handle) != 0) { // a read-only open locks too
                return 1;
            }
            return handle->tryLock(kLockBase + 7, 1);
        });
        ASSERT_EQ(holder.result(), 0);
        std::unique_ptr<OsFile> handle;
        ASSERT_EQ(fs_.open(path_, mode(0x42), handle), 0);
        EXPECT_EQ(handle->tryLock(kLockBase, 1023), 5);
        EXPECT_EQ(handle->tryLock(kLockBase + 7, 1), 5);
        EXPECT_EQ(handle->tryLock(kLockBase + 1023, 1), 0);
        holder.release(); // the child's end releases its lock
        EXPECT_EQ(handle->tryLock(kLockBase, 1023), 0);
    }
    std::unique_ptr<OsFile> handle;
    ASSERT_EQ(fs_.open(path_, mode(0x42), handle), 0);
    const std::uint64_t record = 0x80000400ull + 0x12345678ull + 1;
    ASSERT_EQ(handle->tryLock(record, 1), 0);
    auto tryIn = [&](std::uint8_t openMode, std::uint64_t offset) {
        return runInChild([&] {
            std::unique_ptr<OsFile> mine;
            PosixFileSystem fs;
            int opened = fs.open(path_, mode(openMode), mine);
            return opened != 0 ? 100 + opened : mine->tryLock(offset, 1);
        });
    };
    EXPECT_EQ(tryIn(0x42, record), 5);
    EXPECT_EQ(tryIn(0x40, record), 5);
    EXPECT_EQ(tryIn(0x42, record + 1), 0);
}

TEST_F(PosixFileSystemTest, RacingOpenersNeverShareADenyAllFile) {
    for (int round = 0; round < 10; ++round) {
        RacingChildren racers(8, [&] {
            std::unique_ptr<OsFile> handle;
            PosixFileSystem fs;
            static std::unique_ptr<OsFile> kept;
            // Half the racers open read-only: they pass the gate the shared way.
            const std::uint8_t openMode = (::getpid() % 2 == 0) ? 0x10 : 0x12;
            int result = fs.open(path_, mode(openMode), kept);
            return result;
        });
        std::vector<int> results = racers.start();
        ASSERT_EQ(results.size(), 8u);
        EXPECT_EQ(std::count(results.begin(), results.end(), 0), 1) << "round " << round;
        EXPECT_EQ(std::count(results.begin(), results.end(), 5), 7) << "round " << round;
    }
}

TEST_F(PosixFileSystemTest, RacingDenyWriteWritersLeaveOneWriter) {
    RacingChildren racers(8, [&] {
        static std::unique_ptr<OsFile> kept;
        PosixFileSystem fs;
        return fs.open(path_, mode(0x22), kept);
    });
    std::vector<int> results = racers.start();
    EXPECT_EQ(std::count(results.begin(), results.end(), 0), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), 5), 7);
}

TEST_F(PosixFileSystemTest, PermissionsRefuseWithAccessDenied) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root passes every permission check";
    }
    std::unique_ptr<OsFile> handle;
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    EXPECT_EQ(fs_.open(path_, mode(0x22), handle), 5);
    EXPECT_EQ(fs_.open(path_, mode(0x40), handle), 0);
    handle.reset();
    const std::string locked = directory_.file("locked");
    ASSERT_EQ(::mkdir(locked.c_str(), 0700), 0);
    ASSERT_EQ(fs_.create(locked + "/inside.shv", mode(0x42), handle), 0);
    handle.reset();
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    EXPECT_EQ(fs_.open(locked + "/inside.shv", mode(0x40), handle), 5);
    EXPECT_EQ(fs_.create(locked + "/new.shv", mode(0x42), handle), 5);
}

TEST_F(PosixFileSystemTest, FullPathIsAbsoluteAndResolvesLinksAndTheCurrentDirectory) {
    const std::string full = fs_.fullPath(path_);
    const std::string link = directory_.file("link.shv");
    ASSERT_EQ(::symlink(path_.c_str(), link.c_str()), 0);
    EXPECT_EQ(fs_.fullPath(link), full);

    char* previous = ::getcwd(nullptr, 0);
    ASSERT_NE(previous, nullptr);
    ASSERT_EQ(::chdir(directory_.path().c_str()), 0);
    EXPECT_EQ(fs_.fullPath("file.shv"), full);
    EXPECT_EQ(fs_.fullPath("sub/../file.shv"), full);
    EXPECT_EQ(fs_.fullPath("new.shv"), fs_.fullPath(directory_.path()) + "/new.shv");
    std::unique_ptr<OsFile> handle;
    EXPECT_EQ(fs_.create("relative.shv", mode(0x42), handle), 0); // the directory is "."
    EXPECT_TRUE(fs_.exists(directory_.file("relative.shv")));
    EXPECT_EQ(::chdir(previous), 0);
    std::free(previous);
    EXPECT_EQ(fs_.fullPath(""), "");
}

// Reads through an open file leave its access time as it was (the file is ours, so the system
// lets us ask for that). The access time is set well before the change time first: a file
// system that updates access times only when they are older than the last change would
// otherwise not update it anyway.
TEST_F(PosixFileSystemTest, ReadsLeaveTheAccessTimeAlone) {
    const struct timespec times[2] = {{946684800, 0}, {0, UTIME_NOW}}; // 1 January 2000, now
    ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
    for (const std::uint8_t openMode :
         {std::uint8_t{0x40}, std::uint8_t{0x42}, std::uint8_t{0x22}}) {
        std::unique_ptr<OsFile> handle;
        ASSERT_EQ(fs_.open(path_, mode(openMode), handle), 0);
        EXPECT_EQ(readText(*handle, 0, 4), "tiny");
        handle.reset();
        struct stat status {};
        ASSERT_EQ(::stat(path_.c_str(), &status), 0);
        EXPECT_EQ(status.st_atim.tv_sec, 946684800) << "open mode " << int{openMode};
    }
    // Writes still go through, and a write changes the modification time as before.
    std::unique_ptr<OsFile> handle;
    ASSERT_EQ(fs_.open(path_, mode(0x42), handle), 0);
    ASSERT_EQ(writeText(*handle, 0, "TINY"), 0);
    EXPECT_EQ(readText(*handle, 0, 4), "TINY");
}

// Scratch files skip only the flushes: creating one empties what was there, sharing and the
// refusal to remove an open file apply as for any other file.
TEST_F(PosixFileSystemTest, ScratchFilesShareAndRemoveLikeOtherFiles) {
    std::unique_ptr<OsFile> scratch;
    ASSERT_EQ(fs_.createScratch(path_, mode(0x12), scratch), 0); // read-write, deny all
    std::uint64_t length = 1;
    ASSERT_EQ(scratch->length(length), 0);
    EXPECT_EQ(length, 0u);
    ASSERT_EQ(writeText(*scratch, 0, "run"), 0);
    std::unique_ptr<OsFile> other;
    EXPECT_EQ(fs_.open(path_, mode(0x40), other), storage::error::kAccessDenied);
    EXPECT_EQ(fs_.removeScratch(path_), storage::error::kAccessDenied);
    scratch.reset();
    ASSERT_EQ(fs_.open(path_, mode(0x40), other), 0);
    EXPECT_EQ(readText(*other, 0, 3), "run");
    other.reset();
    EXPECT_EQ(fs_.removeScratch(path_), 0);
    EXPECT_FALSE(fs_.exists(path_));
    EXPECT_EQ(fs_.removeScratch(path_), storage::error::kFileNotFound);
}

TEST_F(PosixFileSystemTest, RealFileSystemIsOneObject) {
    EXPECT_EQ(&realFileSystem(), &realFileSystem());
    EXPECT_TRUE(realFileSystem().exists(path_));
}

} // namespace
} // namespace shv::storage::os::test
