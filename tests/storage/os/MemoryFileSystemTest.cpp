// Durability modelling of the memory file system: what a crash keeps, the power-loss choice
// of surviving writes, dead handles afterwards.
#include "FileSystemBench.h"

#include <gtest/gtest.h>

namespace shv::storage::os::test {
namespace {

// Runs a file system held in memory through writes, flushes and simulated crashes, then compares
// what is left with what a disk would have kept. A file has a current view and a durable one:
// writes and length changes show at once in the first, wait in a list of pending operations, and
// reach the second on a flush. A crash drops the waiting operations, or lets a callback choose
// survivors by their index in that list, and leaves handles opened before it dead. The fixture
// starts every test with an empty /data directory, and the helpers create files and read either
// view as text.
class MemoryFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(fs_.makeDirectory("/data"), 0); }

    // The default 0x22 opens read-write and denies other writers. A failed create is only recorded
    // and the caller goes on, because the fatal ASSERT form cannot be used in a function that
    // returns a value.
    std::unique_ptr<OsFile> make(const std::string& path, std::uint8_t modeValue = 0x22) {
        std::unique_ptr<OsFile> handle;
        EXPECT_EQ(fs_.create(path, mode(modeValue), handle), 0);
        return handle;
    }
    // A file that does not exist gives "<missing>", so a test can tell it from one that exists but
    // is empty.
    std::string durable(const std::string& path) const {
        auto bytes = fs_.durableContents(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
    std::string current(const std::string& path) const {
        auto bytes = fs_.contents(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }

    MemoryFileSystem fs_;
};

TEST_F(MemoryFileSystemTest, CrashKeepsFlushedWritesAndLosesTheRest) {
    auto handle = make("/data/a.shv");
    ASSERT_EQ(writeText(*handle, 0, "flushed"), 0);
    ASSERT_EQ(handle->flush(), 0);
    // None of these three steps is flushed. The current text goes from "flushed" to "FLUshed",
    // grows to 24 bytes with the write at 20, and is then cut to "FL", while the durable text
    // stays as it was.
    ASSERT_EQ(writeText(*handle, 0, "FLU"), 0);
    ASSERT_EQ(writeText(*handle, 20, "tail"), 0);
    ASSERT_EQ(handle->setLength(2), 0);
    EXPECT_EQ(current("/data/a.shv"), "FL");
    EXPECT_EQ(durable("/data/a.shv"), "flushed");

    fs_.crash();
    EXPECT_EQ(current("/data/a.shv"), "flushed");
    EXPECT_TRUE(fs_.pendingOperations().empty());
}

TEST_F(MemoryFileSystemTest, HandlesAreDeadAfterACrashAndTheirClaimsGone) {
    auto handle = make("/data/a.shv", 0x12);
    // The lock and the deny-all open are both in force at the crash, so the reopening further down
    // shows that neither outlives it.
    ASSERT_EQ(handle->tryLock(0x80000000, 1023), 0);
    fs_.crash();

    char byte = 0;
    EXPECT_EQ(handle->readAt(0, &byte, 1).error, 5);
    EXPECT_EQ(handle->writeAt(0, &byte, 1).error, 5);
    EXPECT_EQ(handle->flush(), 5);
    EXPECT_EQ(handle->setLength(0), 5);
    std::uint64_t length = 0;
    EXPECT_EQ(handle->length(length), 5);
    EXPECT_EQ(handle->tryLock(0, 1), 5);
    // Even the range this handle did lock cannot be unlocked through it any more.
    EXPECT_EQ(handle->unlock(0x80000000, 1023), 5);

    std::unique_ptr<OsFile> after; // the restarted process
    ASSERT_EQ(fs_.open("/data/a.shv", mode(0x12), after), 0);
    EXPECT_EQ(after->tryLock(0x80000000, 1023), 0);
    EXPECT_EQ(fs_.openCount("/data/a.shv"), 1u);
    // The old handle's cleanup must not lower the new open's count from 1 to 0, nor free the range
    // that the new handle has locked since.
    handle.reset(); // closing a dead handle disturbs the new open in nothing
    EXPECT_EQ(fs_.openCount("/data/a.shv"), 1u);
    EXPECT_EQ(after->tryLock(0x80000000, 1), 5);
}

TEST_F(MemoryFileSystemTest, CreatedAndRenamedFilesSurviveACrash) {
    auto handle = make("/data/new.shv");
    ASSERT_EQ(writeText(*handle, 0, "never flushed"), 0);
    // Closing is not flushing: the written text is still lost in the crash below.
    handle.reset();
    ASSERT_EQ(fs_.setFile("/data/old.shv", bytesOf("old")), 0);
    ASSERT_EQ(fs_.rename("/data/old.shv", "/data/moved.shv"), 0);
    ASSERT_EQ(fs_.copy("/data/moved.shv", "/data/copy.shv"), 0);
    fs_.crash();
    EXPECT_EQ(current("/data/new.shv"), ""); // the entry is durable, the data was not
    EXPECT_FALSE(fs_.exists("/data/old.shv"));
    EXPECT_EQ(current("/data/moved.shv"), "old");
    EXPECT_EQ(current("/data/copy.shv"), "old"); // copy flushes its target
}

TEST_F(MemoryFileSystemTest, CreateMakesTheEmptyingDurable) {
    ASSERT_EQ(fs_.setFile("/data/a.shv", bytesOf("previous")), 0);
    // The create empties an existing file. The test flushes nothing itself, so "previous" would
    // come back if the emptying were only pending.
    auto handle = make("/data/a.shv");
    fs_.crash();
    EXPECT_EQ(current("/data/a.shv"), "");
}

TEST_F(MemoryFileSystemTest, PendingOperationsAreListedInIssueOrderAcrossFiles) {
    auto a = make("/data/a.shv");
    auto b = make("/data/b.shv");
    ASSERT_EQ(writeText(*a, 0, "a0"), 0);
    ASSERT_EQ(writeText(*b, 512, "b1"), 0);
    ASSERT_EQ(a->setLength(1), 0);
    ASSERT_EQ(writeText(*b, 0, "b3!"), 0);

    auto pending = fs_.pendingOperations();
    ASSERT_EQ(pending.size(), 4u);
    EXPECT_EQ(pending[0].path, "/data/a.shv");
    EXPECT_EQ(pending[1].path, "/data/b.shv");
    EXPECT_EQ(pending[1].offset, 512u);
    EXPECT_EQ(pending[1].length, 2u);
    EXPECT_TRUE(pending[2].setsLength);
    // For a length change the offset field carries the new length, here 1.
    EXPECT_EQ(pending[2].offset, 1u);
    EXPECT_EQ(pending[3].length, 3u);

    ASSERT_EQ(b->flush(), 0); // only b's operations become durable
    // Indexes are positions in the current list and shift after a flush: a's length change was
    // number 2 and is now number 1.
    pending = fs_.pendingOperations();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].path, "/data/a.shv");
    EXPECT_TRUE(pending[1].setsLength);
}

// Every subset of three unflushed writes to separate places: exactly the chosen ones land.
TEST_F(MemoryFileSystemTest, PowerLossLetsTheChosenWritesLand) {
    const std::string pieces[] = {"AAAA", "BBBB", "CCCC"};
    for (unsigned mask = 0; mask < 8; ++mask) {
        // A fresh file system for each mask, since a crash uses up the pending list and kills the
        // handle. Mask 5 (binary 101) keeps writes 0 and 2 and gives "AAAA....CCCC".
        MemoryFileSystem fs;
        ASSERT_EQ(fs.setFile("/f.shv", bytesOf("............")), 0);
        std::unique_ptr<OsFile> handle;
        ASSERT_EQ(fs.open("/f.shv", mode(0x22), handle), 0);
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(writeText(*handle, 4 * i, pieces[i]), 0);
        }
        // The twelve dots set by setFile are not pending, so index i in the callback is exactly
        // the write of pieces[i].
        ASSERT_EQ(fs.pendingOperations().size(), 3u);
        fs.crashWithSurvivors([&](std::size_t index) { return (mask >> index) & 1u; });

        std::string expected = "............";
        for (std::size_t i = 0; i < 3; ++i) {
            if ((mask >> i) & 1u) {
                expected.replace(4 * i, 4, pieces[i]);
            }
        }
        auto bytes = fs.contents("/f.shv");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), expected) << "mask " << mask;
    }
}

TEST_F(MemoryFileSystemTest, SurvivingWritesApplyInIssueOrderWithLengthChanges) {
    auto handle = make("/data/a.shv");
    ASSERT_EQ(writeText(*handle, 0, "xxxxxxxx"), 0); // 0
    ASSERT_EQ(handle->setLength(2), 0);              // 1
    ASSERT_EQ(writeText(*handle, 1, "yy"), 0);       // 2
    // Without the cut, "yy" lands at offset 1 of eight x's. Had the cut survived too, the result
    // would be "xyy".
    fs_.crashWithSurvivors([](std::size_t index) { return index != 1; });
    EXPECT_EQ(current("/data/a.shv"), "xyyxxxxx");

    auto again = make("/data/b.shv");
    ASSERT_EQ(writeText(*again, 0, "xxxxxxxx"), 0);
    ASSERT_EQ(again->setLength(2), 0);
    ASSERT_EQ(writeText(*again, 4, "z"), 0);
    fs_.crashWithSurvivors([](std::size_t) { return true; }); // the OS kept everything
    // Cut to two bytes, then "z" at offset 4: the gap at 2 and 3 fills with zeros. The explicit
    // length 5 is needed because a plain literal would end at the first zero.
    EXPECT_EQ(current("/data/b.shv"), std::string("xx\0\0z", 5));
}

TEST_F(MemoryFileSystemTest, ReadOnlyFilesAndDirectoriesBehaveLikeTheRealOnes) {
    ASSERT_EQ(fs_.setFile("/data/ro.shv", bytesOf("r")), 0);
    ASSERT_EQ(fs_.setReadOnly("/data/ro.shv", true), 0);
    std::unique_ptr<OsFile> handle;
    EXPECT_EQ(fs_.open("/data/ro.shv", mode(0x22), handle), 5);
    EXPECT_EQ(fs_.open("/data/ro.shv", mode(0x40), handle), 0);
    // 17 answers a directory that is already there, 2 a parent directory that is not.
    EXPECT_EQ(fs_.makeDirectory("/data"), 17);
    EXPECT_EQ(fs_.makeDirectory("/none/sub"), 2);
    EXPECT_EQ(fs_.setFile("/none/x.shv", {}), 2);

    fs_.setCurrentDirectory("/data");
    EXPECT_EQ(fs_.fullPath("ro.shv"), "/data/ro.shv");
    EXPECT_EQ(fs_.fullPath("../data/./ro.shv"), "/data/ro.shv");
    EXPECT_TRUE(fs_.exists("ro.shv"));
}

TEST_F(MemoryFileSystemTest, WritesBeyondTheModelledSizeAreRefused) {
    auto handle = make("/data/a.shv");
    char byte = 1;
    // One byte at the limit would make the file one byte too long, the same excess as the length
    // set below. Both are refused and the file stays empty.
    EXPECT_EQ(handle->writeAt(MemoryFileSystem::kMaxFileSize, &byte, 1).error, 27);
    EXPECT_EQ(handle->setLength(MemoryFileSystem::kMaxFileSize + 1), 27);
    EXPECT_EQ(current("/data/a.shv"), "");
}

TEST_F(MemoryFileSystemTest, HandlesOutliveTheFileSystem) {
    std::unique_ptr<OsFile> handle;
    {
        // The file system is destroyed at the end of this block, so the handle has to keep alive
        // whatever its later reads and writes need.
        MemoryFileSystem fs;
        ASSERT_EQ(fs.create("/x.shv", mode(0x42), handle), 0);
    }
    EXPECT_EQ(writeText(*handle, 0, "still fine"), 0);
    EXPECT_EQ(readText(*handle, 0, 20), "still fine");
}

} // namespace
} // namespace shv::storage::os::test
