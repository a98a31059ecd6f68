// Fault injection over the memory file system: counted calls, failing calls, short writes,
// and the process stopping at a chosen call.
#include "storage/os/FaultyFileSystem.h"

#include "FileSystemBench.h"

#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace shv::storage::os::test {
namespace {

// Gives each test a fresh memory file system with a fault layer on top. Tests act through faulty_
// and inspect memory_ directly, so looking at the outcome neither adds to the counters nor runs
// into an armed fault.
class FaultyFileSystemTest : public ::testing::Test {
protected:
    std::string current(const std::string& path) const {
        auto bytes = memory_.contents(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
    // Shows only what would outlast a crash, where current() also shows writes that were not
    // flushed yet.
    std::string durable(const std::string& path) const {
        auto bytes = memory_.durableContents(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }

    // A small "commit": two writes with a flush after each, then a length change and a flush.
    // Returns the first error.
    static int commitLike(FileSystem& fs) {
        std::unique_ptr<OsFile> file;
        // This counts as a kOpen call, so a fault on the first open returns here before any write.
        if (int result = fs.openOrCreate("/log.shv", mode(0x22), file)) {
            return result;
        }
        // With the open as call 1, these are calls 2 to 7. The file holds AAAA, then AAAABBBB, and
        // the cut to 6 bytes leaves AAAABB, so its content tells how far a run got.
        const std::function<int()> steps[] = {
            [&] { return writeText(*file, 0, "AAAA"); }, [&] { return file->flush(); },
            [&] { return writeText(*file, 4, "BBBB"); }, [&] { return file->flush(); },
            [&] { return file->setLength(6); },          [&] { return file->flush(); }};
        for (const auto& step : steps) {
            if (int result = step()) {
                return result;
            }
        }
        return 0;
    }

    // Must stay declared before faulty_, which is built on it and has to be destroyed first.
    MemoryFileSystem memory_;
    FaultyFileSystem faulty_{memory_};
};

TEST_F(FaultyFileSystemTest, CountsEveryKindOfCall) {
    ASSERT_EQ(commitLike(faulty_), 0);
    std::unique_ptr<OsFile> file;
    // The second counted open; the one inside commitLike was the first.
    ASSERT_EQ(faulty_.open("/log.shv", mode(0x40), file), 0);
    char buffer[4];
    ASSERT_TRUE(file->readAt(0, buffer, 4).ok());
    ASSERT_EQ(file->tryLock(0x80000000, 1), 0);
    ASSERT_EQ(file->unlock(0x80000000, 1), 0);
    std::uint64_t length = 0;
    ASSERT_EQ(file->length(length), 0);
    EXPECT_EQ(faulty_.calls(FaultyCall::kOpen), 2u);
    EXPECT_EQ(faulty_.calls(FaultyCall::kWrite), 2u);
    EXPECT_EQ(faulty_.calls(FaultyCall::kFlush), 3u);
    EXPECT_EQ(faulty_.calls(FaultyCall::kSetLength), 1u);
    EXPECT_EQ(faulty_.calls(FaultyCall::kRead), 1u);
    EXPECT_EQ(faulty_.calls(FaultyCall::kLock), 1u);
    EXPECT_EQ(faulty_.calls(FaultyCall::kUnlock), 1u);
    EXPECT_EQ(faulty_.calls(FaultyCall::kLength), 1u);
    // The sum of the kinds above: 2 opens, 2 writes, 3 flushes and one each of length change,
    // read, lock, unlock and length query make 12.
    EXPECT_EQ(faulty_.calls(FaultyCall::kAny), 12u);
    // The copy comes after the total was checked, as it would raise kAny too.
    ASSERT_EQ(faulty_.copy("/log.shv", "/copy.shv"), 0);
    EXPECT_EQ(faulty_.calls(FaultyCall::kNameChange), 1u);
    faulty_.resetCounters();
    EXPECT_EQ(faulty_.calls(FaultyCall::kAny), 0u);
}

TEST_F(FaultyFileSystemTest, FailsTheChosenCallOnlyOrFromThereOn) {
    // Only the second write fails. The first run uses writes 1 and 2, so the second run starts at
    // write 3 and completes.
    faulty_.failCall(FaultyCall::kWrite, 2, 28);
    EXPECT_EQ(commitLike(faulty_), 28);
    EXPECT_EQ(current("/log.shv"), "AAAA"); // the failed write did nothing
    EXPECT_EQ(commitLike(faulty_), 0);      // write 3 and on work again
    EXPECT_EQ(current("/log.shv"), "AAAABB");

    MemoryFileSystem other;
    FaultyFileSystem full(other);
    full.failFrom(FaultyCall::kWrite, 2, 28);
    EXPECT_EQ(commitLike(full), 28);
    EXPECT_EQ(commitLike(full), 28);
    // The first run makes writes 1 and 2, the second stops at write 3. A failed call is counted
    // like any other.
    EXPECT_EQ(full.calls(FaultyCall::kWrite), 3u);

    MemoryFileSystem third;
    FaultyFileSystem noOpen(third);
    noOpen.failCall(FaultyCall::kOpen, 1, 5);
    EXPECT_EQ(commitLike(noOpen), 5);
    // The injected failure comes before the real open, so no empty file is left behind.
    EXPECT_FALSE(third.exists("/log.shv"));
}

TEST_F(FaultyFileSystemTest, AShortWriteMovesSomeBytesAndReportsError5) {
    // The first argument picks the write by its number, the second says how many bytes it still
    // moves.
    faulty_.shortWrite(1, 3);
    std::unique_ptr<OsFile> file;
    ASSERT_EQ(faulty_.create("/s.shv", mode(0x22), file), 0);
    IoResult result = file->writeAt(0, "0123456789", 10);
    EXPECT_EQ(result.error, 5);
    EXPECT_EQ(result.bytes, 3u);
    EXPECT_EQ(current("/s.shv"), "012");
    // The fault is used up after one write, so a caller can carry on from the byte where the short
    // write ended.
    EXPECT_TRUE(file->writeAt(3, "x", 1).ok());
}

// A gathered write is one write call: each fault applies to it as to writeAt, over the pieces'
// bytes in order, and what lands reaches the file through its own gathered write.
TEST_F(FaultyFileSystemTest, GatheredWritesMeetTheSameFaultsAsSingleWrites) {
    struct Case {
        const char* name;
        // Runs before the file is created, so the counters start at zero: the plain write of 0123
        // is write 1 and the gathered write is write 2, the one each fault aims at.
        std::function<void(FaultyFileSystem&)> arm;
        int error;
        std::string current; // the file after "0123" at 0 and the gathered write at 4
    };
    // The pieces join to abcdefghi. Five bytes take all of abc and de from the second piece; two
    // bytes end inside the first piece.
    const std::vector<Case> cases = {
        {"no fault", [](FaultyFileSystem&) {}, 0, "0123abcdefghi"},
        {"failed call", [](FaultyFileSystem& f) { f.failCall(FaultyCall::kWrite, 2, 28); }, 28,
         "0123"},
        {"short write across pieces", [](FaultyFileSystem& f) { f.shortWrite(2, 5); }, 5,
         "0123abcde"},
        {"torn stop inside the first piece",
         [](FaultyFileSystem& f) { f.stopAt(FaultyCall::kWrite, 2, 2); }, 5, "0123ab"},
        {"stop before it", [](FaultyFileSystem& f) { f.stopAt(FaultyCall::kWrite, 2); }, 5, "0123"},
    };
    const std::string first = "abc", second = "defg", third = "hi";
    auto piece = [](const std::string& text) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    // The spans only point into the three strings above, which therefore have to outlive every use
    // of pieces.
    const std::span<const std::uint8_t> pieces[] = {piece(first), piece(second), piece(third)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem memory;
        FaultyFileSystem faulty(memory);
        c.arm(faulty);
        std::unique_ptr<OsFile> file;
        ASSERT_EQ(faulty.create("/g.shv", mode(0x22), file), 0);
        ASSERT_EQ(writeText(*file, 0, "0123"), 0);
        const IoResult result = file->writeGathered(4, pieces);
        EXPECT_EQ(result.error, c.error);
        // Three pieces still count as one write, whether it succeeds, falls short or never lands.
        EXPECT_EQ(faulty.calls(FaultyCall::kWrite), 2u);
        const auto bytes = memory.contents("/g.shv");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.current);
    }
}

TEST_F(FaultyFileSystemTest, AStopFailsThatCallAndEveryLaterOneEverywhere) {
    // Opened before the stop is armed, to show that a stop also reaches handles other than the one
    // that triggered it.
    std::unique_ptr<OsFile> other;
    ASSERT_EQ(faulty_.create("/other.shv", mode(0x42), other), 0);
    faulty_.stopAt(FaultyCall::kWrite, 2);
    EXPECT_EQ(commitLike(faulty_), 5);
    EXPECT_TRUE(faulty_.stopped());
    EXPECT_EQ(current("/log.shv"), "AAAA"); // only what came before the stop

    char byte = 0;
    EXPECT_EQ(other->readAt(0, &byte, 1).error, 5);
    EXPECT_EQ(other->flush(), 5);
    std::unique_ptr<OsFile> again;
    EXPECT_EQ(faulty_.open("/log.shv", mode(0x40), again), 5);
    EXPECT_EQ(faulty_.remove("/other.shv"), 5);
    // After the stop even a query answers as if nothing were there, so the test asks memory_ to
    // see that the remove had no effect.
    EXPECT_FALSE(faulty_.exists("/log.shv"));
    EXPECT_TRUE(memory_.exists("/other.shv"));

    faulty_.clearFaults();        // the next process
    EXPECT_EQ(other->flush(), 5); // handles of the stopped one stay dead
    // Drops what was not flushed. AAAA had its flush before the second write was stopped, so the
    // reopened file still has it.
    memory_.crash();
    ASSERT_EQ(faulty_.open("/log.shv", mode(0x40), again), 0);
    EXPECT_EQ(readText(*again, 0, 10), "AAAA");
}

TEST_F(FaultyFileSystemTest, ATornStopLandsPartOfTheWrite) {
    // The last argument lets two bytes of the stopped write land: AAAA plus BB.
    faulty_.stopAt(FaultyCall::kWrite, 2, 2);
    EXPECT_EQ(commitLike(faulty_), 5);
    // A complete commit leaves the same six bytes, so only the error 5 and the durable content
    // tell the two apart.
    EXPECT_EQ(current("/log.shv"), "AAAABB");
    EXPECT_EQ(durable("/log.shv"), "AAAA"); // the torn part was never flushed
}

TEST_F(FaultyFileSystemTest, StopAtAnyCallCountsAllKindsTogether) {
    faulty_.stopAt(FaultyCall::kAny, 4); // open, write, flush, then the second write
    EXPECT_EQ(commitLike(faulty_), 5);
    // The stopped call is itself counted, and commitLike returns at once, so nothing follows it.
    EXPECT_EQ(faulty_.calls(FaultyCall::kAny), 4u);
    EXPECT_EQ(faulty_.calls(FaultyCall::kWrite), 2u);
    EXPECT_EQ(current("/log.shv"), "AAAA");
    EXPECT_EQ(durable("/log.shv"), "AAAA");
}

// The crash-matrix pattern: count the flushes of an operation, then stop at each one in turn
// and check what a crash there leaves durable.
TEST_F(FaultyFileSystemTest, StoppingAtEachFlushLeavesTheStepsBeforeIt) {
    ASSERT_EQ(commitLike(faulty_), 0);
    // A run without faults gives the number of stops to try. A commit with another flush needs
    // another entry in the expected list.
    const std::size_t flushes = faulty_.calls(FaultyCall::kFlush);
    ASSERT_EQ(flushes, 3u);
    // Entry stop - 1 is what the flushes before that stop made durable. At stop 1 the file exists
    // but is empty; at stop 3 the cut to 6 bytes was not flushed, so all 8 bytes are back.
    const std::string expected[] = {"", "AAAA", "AAAABBBB"};
    for (std::size_t stop = 1; stop <= flushes; ++stop) {
        // Each stop gets its own disk and counters, so no round sees the leftovers of the one
        // before.
        MemoryFileSystem disk;
        FaultyFileSystem process(disk);
        process.stopAt(FaultyCall::kFlush, stop);
        EXPECT_EQ(commitLike(process), 5);
        disk.crash();
        auto bytes = disk.contents("/log.shv");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), expected[stop - 1]) << stop;
    }
}

TEST_F(FaultyFileSystemTest, WorksOverTheRealFileSystem) {
    PosixBench bench;
    {
        // A gathered write goes to the real file's own vectored write, faults included.
        FaultyFileSystem gathering(bench.fileSystem());
        // The first gathered write goes through whole as abcd. The second, at offset 4, moves
        // three of its four bytes, which gives abcdabc.
        gathering.shortWrite(2, 3);
        std::unique_ptr<OsFile> file;
        ASSERT_EQ(gathering.create(bench.file("gathered.shv"), mode(0x22), file), 0);
        const std::string a = "ab", b = "cd";
        const std::span<const std::uint8_t> pieces[] = {
            std::span(reinterpret_cast<const std::uint8_t*>(a.data()), a.size()),
            std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size())};
        EXPECT_TRUE(file->writeGathered(0, pieces).ok());
        EXPECT_EQ(file->writeGathered(4, pieces).error, 5);
        EXPECT_EQ(readText(*file, 0, 10), "abcdabc");
    }
    FaultyFileSystem faulty(bench.fileSystem());
    // Only the first flush fails, so the same handle can flush successfully right afterwards.
    faulty.failCall(FaultyCall::kFlush, 1, 5);
    std::unique_ptr<OsFile> file;
    ASSERT_EQ(faulty.create(bench.file("real.shv"), mode(0x22), file), 0);
    ASSERT_EQ(writeText(*file, 0, "data"), 0);
    EXPECT_EQ(file->flush(), 5);
    EXPECT_EQ(file->flush(), 0);
    std::unique_ptr<OsFile> second;
    // The first handle is still open in mode 0x22, and the fault layer passes on the refusal of
    // the file system below.
    EXPECT_EQ(faulty.open(bench.file("real.shv"), mode(0x22), second), 5); // sharing still holds
}

} // namespace
} // namespace shv::storage::os::test
