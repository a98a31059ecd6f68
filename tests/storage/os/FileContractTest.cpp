// Behaviour every FileSystem of the engine shares: reads and writes at offsets, lengths,
// byte-range locks, names. Runs on the real file system and on the memory one.
#include "FileSystemBench.h"

#include <gtest/gtest.h>
#include <span>
#include <vector>

namespace shv::storage::os::test {
namespace {

// The tests' lock ranges start at 2 GiB, far past the data they write, so a lock doesn't need the
// bytes it covers to exist.
constexpr std::uint64_t kLockBase = 0x80000000;

// Each test runs once for every kind of bench, so an expectation here has to hold for all of them.
// A rule that only one file system keeps belongs elsewhere.
class FileContract : public ::testing::TestWithParam<BenchKind> {
protected:
    // A new bench for each test, so names used in one test can't clash with those of another.
    void SetUp() override { bench_ = GetParam().make(); }
    FileSystem& fs() { return bench_->fileSystem(); }
    // Turns a bare name into a path inside the bench; an empty name gives the bench's directory
    // itself.
    std::string file(const std::string& name) { return bench_->file(name); }

    // Uses create, so an existing file of that name is emptied. A failure is recorded but doesn't
    // end the test, since a function that returns a value can't use ASSERT; callers check the
    // handle where it matters. The default mode 0x42 lets further 0x42 opens of the file succeed,
    // while 0x22 refuses them.
    std::unique_ptr<OsFile> make(const std::string& name, std::uint8_t modeValue = 0x42) {
        std::unique_ptr<OsFile> handle;
        EXPECT_EQ(fs().create(file(name), mode(modeValue), handle), 0);
        return handle;
    }
    // Unlike make(), this needs the file to exist and keeps its content.
    std::unique_ptr<OsFile> openAs(const std::string& name, std::uint8_t modeValue) {
        std::unique_ptr<OsFile> handle;
        EXPECT_EQ(fs().open(file(name), mode(modeValue), handle), 0);
        return handle;
    }

    std::unique_ptr<FileSystemBench> bench_;
};

TEST_P(FileContract, WritesAndReadsAtOffsetsWithHolesAndShortReadsAtTheEnd) {
    auto handle = make("data.shv");
    ASSERT_TRUE(handle);
    ASSERT_EQ(writeText(*handle, 0, "abc"), 0);
    // Leaves a hole from byte 3 to byte 999 and makes the length 1000 + 3.
    ASSERT_EQ(writeText(*handle, 1000, "xyz"), 0);
    ASSERT_EQ(writeText(*handle, 1, "B"), 0);

    std::uint64_t length = 0;
    ASSERT_EQ(handle->length(length), 0);
    EXPECT_EQ(length, 1003u);
    EXPECT_EQ(readText(*handle, 0, 3), "aBc");
    // Bytes 998 and 999 lie in the hole and 1000 to 1002 hold xyz. The expected string needs its
    // explicit size, or it would end at the first zero byte.
    EXPECT_EQ(readText(*handle, 998, 5), std::string("\0\0xyz", 5)); // the hole reads as zeros
    EXPECT_EQ(readText(*handle, 1001, 100), "yz");                   // short read, no error
    char byte = 0;
    // Reading wholly past the end is no error: it succeeds with 0 bytes, so callers have to look
    // at the count.
    IoResult beyond = handle->readAt(5000, &byte, 1);
    EXPECT_TRUE(beyond.ok());
    EXPECT_EQ(beyond.bytes, 0u);
    EXPECT_EQ(handle->flush(), 0);
}

TEST_P(FileContract, LargeTransfersMoveEveryByte) {
    auto handle = make("big.shv");
    // 3 MiB, written from offset 512, so that a transfer done in several parts must advance both
    // its offset and its buffer.
    std::vector<std::uint8_t> out(3 << 20);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // i * 7 alone repeats every 256 bytes, and a block landing 256 bytes off would look right.
        // The slowly growing i / 251 breaks that repetition.
        out[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    IoResult written = handle->writeAt(512, out.data(), out.size());
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.bytes, out.size());
    std::vector<std::uint8_t> in(out.size());
    IoResult read = handle->readAt(512, in.data(), in.size());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.bytes, in.size());
    EXPECT_EQ(in, out);
}

// Pieces written in one call land one after another, however many there are (more than the
// system takes in one call too, some of them empty), and a read-only open refuses them.
TEST_P(FileContract, GatheredWritesLandOneAfterAnother) {
    auto handle = make("gathered.shv");
    std::vector<std::vector<std::uint8_t>> owned;
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < 2500; ++i) {
        // Piece i holds i % 300 + 1 copies of its own low byte, and every seventh piece is empty:
        // piece 3 has no bytes, piece 4 has five bytes of value 4. Uneven sizes make a wrong start
        // after a split show up.
        owned.emplace_back(i % 7 == 3 ? 0 : 1 + i % 300, static_cast<std::uint8_t>(i));
        expected.insert(expected.end(), owned.back().begin(), owned.back().end());
    }
    // The spans borrow the buffers in owned, which must not change from here on.
    std::vector<std::span<const std::uint8_t>> pieces(owned.begin(), owned.end());
    const IoResult written = handle->writeGathered(256, pieces);
    ASSERT_TRUE(written.ok());
    // The count covers all pieces together, not just the last group handed to the system.
    EXPECT_EQ(written.bytes, expected.size());
    std::vector<std::uint8_t> in(expected.size());
    const IoResult read = handle->readAt(256, in.data(), in.size());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(in, expected);
    ASSERT_EQ(handle->flush(), 0);

    auto reader = openAs("gathered.shv", 0x40);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->writeGathered(0, pieces).error, 5);
    // The refused write changed nothing. The first four bytes are 0, 1, 1, 2, from pieces of one,
    // two and three bytes.
    EXPECT_EQ(readText(*reader, 256, 4), std::string(expected.begin(), expected.begin() + 4));
}

TEST_P(FileContract, SetLengthGrowsWithZerosAndCutsOff) {
    auto handle = make("len.shv");
    ASSERT_EQ(writeText(*handle, 0, "0123456789"), 0);
    ASSERT_EQ(handle->setLength(4), 0);
    std::uint64_t length = 0;
    ASSERT_EQ(handle->length(length), 0);
    EXPECT_EQ(length, 4u);
    // Growing again after the cut must not bring back the old 4567: bytes 4 to 7 read as zeros.
    ASSERT_EQ(handle->setLength(8), 0);
    EXPECT_EQ(readText(*handle, 0, 20), std::string("0123\0\0\0\0", 8));
    ASSERT_EQ(handle->flush(), 0);
}

TEST_P(FileContract, ReadOnlyOpenCanReadButNotChangeTheFile) {
    {
        auto writer = make("ro.shv");
        ASSERT_EQ(writeText(*writer, 0, "kept"), 0);
        ASSERT_EQ(writer->flush(), 0);
    }
    auto reader = openAs("ro.shv", 0x40);
    ASSERT_TRUE(reader);
    // The file allows writing to others; it is the mode 0x40 of this handle that makes both
    // changes fail with 5.
    EXPECT_EQ(writeText(*reader, 0, "lost"), 5);
    EXPECT_EQ(reader->setLength(0), 5);
    EXPECT_EQ(readText(*reader, 0, 10), "kept");
}

TEST_P(FileContract, OffsetsBeyondWhatAFileCanAddressAreRefused) {
    auto handle = make("far.shv");
    char byte = 'x';
    // 2^63 is one more than a signed 64-bit file offset can hold.
    EXPECT_EQ(handle->writeAt(std::uint64_t{1} << 63, &byte, 1).error, kInvalidArgument);
    // Here offset plus size wraps round to 0, so a check of the sum alone would let it through.
    EXPECT_EQ(handle->readAt(~std::uint64_t{0}, &byte, 1).error, kInvalidArgument);
    EXPECT_EQ(handle->setLength(std::uint64_t{1} << 63), kInvalidArgument);
}

TEST_P(FileContract, LocksFarBeyondTheEndExcludeOtherOpensOfTheFile) {
    auto first = make("locks.shv", 0x42); // empty file
    auto second = openAs("locks.shv", 0x42);
    ASSERT_TRUE(first && second);

    // Two opens in one process must exclude each other just as two processes would.
    ASSERT_EQ(first->tryLock(kLockBase + 5, 1), 0);
    EXPECT_EQ(second->tryLock(kLockBase + 5, 1), 5);
    EXPECT_EQ(second->tryLock(kLockBase, 1023), 5); // overlaps the held byte
    // The neighbours of a held range stay free: byte 6 is next to the held byte 5, and byte 1023
    // lies just past the 1023 bytes tried above.
    EXPECT_EQ(second->tryLock(kLockBase + 6, 1), 0);
    EXPECT_EQ(second->tryLock(kLockBase + 1023, 1), 0);

    ASSERT_EQ(first->unlock(kLockBase + 5, 1), 0);
    EXPECT_EQ(second->tryLock(kLockBase + 5, 1), 0);
    EXPECT_EQ(first->tryLock(kLockBase + 5, 1), 5);

    second.reset(); // closing releases every lock of that open
    // This range covers bytes 5, 6 and 1023, which the closed handle still held, so one lock left
    // behind would make it fail.
    EXPECT_EQ(first->tryLock(kLockBase, 1024), 0);

    // Starts at a wrong value, so that a call which forgets to set it is noticed.
    std::uint64_t length = 99;
    ASSERT_EQ(first->length(length), 0);
    EXPECT_EQ(length, 0u); // locks never touch the data
}

TEST_P(FileContract, LockOffsetsAboveFourGigabytesAreNotCutTo32Bits) {
    auto first = make("high.shv");
    auto second = openAs("high.shv", 0x42);
    // Comes to 0x180000400. Cut to 32 bits it would be 0x80000400, which is exactly the offset the
    // second handle locks next.
    const std::uint64_t high = 0x80000400ull + 0xFFFFFFFFull + 1; // record id 0xFFFFFFFF
    ASSERT_EQ(first->tryLock(high, 1), 0);
    EXPECT_EQ(second->tryLock(high - 0x100000000ull, 1), 0); // the same low 32 bits
    EXPECT_EQ(second->tryLock(high, 1), 5);
}

TEST_P(FileContract, ReadOnlyOpensLockExclusivelyToo) {
    // Creates the file and closes it at once; the test only needs it to exist.
    make("rolock.shv").reset();
    auto readerA = openAs("rolock.shv", 0x40);
    auto readerB = openAs("rolock.shv", 0x40);
    auto writer = openAs("rolock.shv", 0x42);
    ASSERT_TRUE(readerA && readerB && writer);

    ASSERT_EQ(readerA->tryLock(kLockBase + 1, 1), 0);
    // Shared locks would let both readers in, so this shows that a read-only open takes an
    // exclusive one.
    EXPECT_EQ(readerB->tryLock(kLockBase + 1, 1), 5);
    EXPECT_EQ(writer->tryLock(kLockBase, 1023), 5);
    ASSERT_EQ(writer->tryLock(kLockBase + 1023, 1), 0);
    EXPECT_EQ(readerB->tryLock(kLockBase + 1023, 1), 5);
    ASSERT_EQ(readerA->unlock(kLockBase + 1, 1), 0);
    // With byte 1 released, bytes 0 to 1022 are free. The writer's own lock on byte 1023 touches
    // the range but doesn't overlap it.
    EXPECT_EQ(writer->tryLock(kLockBase, 1023), 0);
}

TEST_P(FileContract, LocksAreNotReentrantAndUnlockNeedsTheExactRange) {
    auto handle = make("strict.shv");
    ASSERT_EQ(handle->tryLock(kLockBase, 1023), 0);
    // Even the holder can't lock a byte it already has, so a caller must keep track of its own
    // locks.
    EXPECT_EQ(handle->tryLock(kLockBase + 10, 1), 5);
    // A part of a held range can't be released alone, and the refused attempt leaves the whole
    // lock in place for the matching unlock below.
    EXPECT_EQ(handle->unlock(kLockBase, 1), 5);
    EXPECT_EQ(handle->unlock(kLockBase + 2000, 1), 5);
    EXPECT_EQ(handle->unlock(kLockBase, 1023), 0);
    EXPECT_EQ(handle->unlock(kLockBase, 1023), 5); // already released
    EXPECT_EQ(handle->tryLock(kLockBase + 10, 1), 0);
}

TEST_P(FileContract, LockRangesOutsideTheUsableSpaceAreRefused) {
    auto handle = make("range.shv");
    EXPECT_EQ(handle->tryLock(kLockBase, 0), kInvalidArgument);
    // kMaxLockEnd is an exclusive end: the last byte that can be locked is kMaxLockEnd - 1, and
    // two bytes from there already go one too far.
    EXPECT_EQ(handle->tryLock(kMaxLockEnd, 1), kInvalidArgument);
    EXPECT_EQ(handle->tryLock(kMaxLockEnd - 1, 2), kInvalidArgument);
    // The end wraps round to 1, which would pass a plain comparison with the limit.
    EXPECT_EQ(handle->tryLock(~std::uint64_t{0}, 2), kInvalidArgument);
    EXPECT_EQ(handle->tryLock(kMaxLockEnd - 1, 1), 0);
}

TEST_P(FileContract, MissingFilesAndBadNamesGiveTheirCodes) {
    std::unique_ptr<OsFile> handle;
    EXPECT_EQ(fs().open(file("missing.shv"), mode(0x22), handle), 2);
    // A missing directory on the way gives the same code 2 as a missing file, for opening and for
    // creating.
    EXPECT_EQ(fs().open(file("nodir/missing.shv"), mode(0x22), handle), 2);
    EXPECT_EQ(fs().create(file("nodir/new.shv"), mode(0x22), handle), 2);
    EXPECT_EQ(fs().remove(file("missing.shv")), 2);
    EXPECT_EQ(fs().rename(file("missing.shv"), file("other.shv")), 2);
    EXPECT_EQ(fs().copy(file("missing.shv"), file("other.shv")), 2);
    EXPECT_FALSE(fs().exists(file("other.shv"))); // a failed copy leaves nothing behind

    EXPECT_EQ(fs().open("", mode(0x22), handle), 45);
    EXPECT_EQ(fs().create("", mode(0x22), handle), 45);
    // The name is 304 characters long, above the 255 that common file systems allow for one name.
    const std::string tooLong = file(std::string(300, 'n') + ".shv");
    EXPECT_EQ(fs().create(tooLong, mode(0x22), handle), 45);
    EXPECT_EQ(fs().open(tooLong, mode(0x22), handle), 45);
    // None of the failed calls above may leave an open file in the caller's pointer.
    EXPECT_FALSE(handle);
}

TEST_P(FileContract, ADirectoryIsNoDataFile) {
    std::unique_ptr<OsFile> handle;
    // The bench's own directory, which exists in every run.
    const std::string directory = file("");
    EXPECT_TRUE(fs().exists(directory));
    EXPECT_TRUE(fs().isDirectory(directory));
    EXPECT_EQ(fs().open(directory, mode(0x40), handle), 5);
    EXPECT_EQ(fs().create(directory, mode(0x22), handle), 5);
    make("plain.shv").reset();
    EXPECT_TRUE(fs().exists(file("plain.shv")));
    EXPECT_FALSE(fs().isDirectory(file("plain.shv")));
}

TEST_P(FileContract, UndefinedModesAreRefused) {
    // The file has to exist, so that the refusals below come from the mode and not from a missing
    // name, which would give 2.
    make("modes.shv").reset();
    std::unique_ptr<OsFile> handle;
    EXPECT_EQ(fs().open(file("modes.shv"), mode(0x03), handle), kInvalidArgument);
    EXPECT_EQ(fs().open(file("modes.shv"), mode(0x52), handle), kInvalidArgument);
    EXPECT_EQ(fs().open(file("modes.shv"), mode(0x72), handle), kInvalidArgument);
    EXPECT_EQ(fs().open(file("modes.shv"), mode(0x01), handle), 0); // write only is fine
}

TEST_P(FileContract, CreateEmptiesAnExistingFileOnlyWhenSharingAllowsIt) {
    auto holder = make("held.shv", 0x22);
    ASSERT_EQ(writeText(*holder, 0, "precious"), 0);
    ASSERT_EQ(holder->flush(), 0);

    std::unique_ptr<OsFile> second;
    // Sharing has to be checked before the file is emptied. Otherwise a create that fails would
    // still destroy the holder's data.
    EXPECT_EQ(fs().create(file("held.shv"), mode(0x42), second), 5);
    EXPECT_EQ(readText(*holder, 0, 20), "precious"); // the refused create emptied nothing

    holder.reset();
    ASSERT_EQ(fs().create(file("held.shv"), mode(0x42), second), 0);
    std::uint64_t length = 1;
    ASSERT_EQ(second->length(length), 0);
    EXPECT_EQ(length, 0u);
}

TEST_P(FileContract, CreateWithReadOnlyAccessStillEmptiesTheFile) {
    auto writer = make("rocreate.shv");
    ASSERT_EQ(writeText(*writer, 0, "old"), 0);
    writer.reset();
    // The handle itself may not write, yet create empties the file; the emptying can't depend on
    // the access the caller asked for.
    auto reader = make("rocreate.shv", 0x40);
    ASSERT_TRUE(reader);
    std::uint64_t length = 1;
    ASSERT_EQ(reader->length(length), 0);
    EXPECT_EQ(length, 0u);
}

TEST_P(FileContract, OpenOrCreateKeepsAnExistingFileAndMakesAMissingOne) {
    auto writer = make("keep.shv");
    ASSERT_EQ(writeText(*writer, 0, "content"), 0);
    writer.reset();

    std::unique_ptr<OsFile> handle;
    // The one difference from create: an existing file keeps its bytes, and only a missing one
    // starts at length 0.
    ASSERT_EQ(fs().openOrCreate(file("keep.shv"), mode(0x42), handle), 0);
    EXPECT_EQ(readText(*handle, 0, 20), "content");
    handle.reset();
    ASSERT_EQ(fs().openOrCreate(file("transact.tcf"), mode(0x42), handle), 0);
    EXPECT_TRUE(fs().exists(file("transact.tcf")));
    std::uint64_t length = 1;
    ASSERT_EQ(handle->length(length), 0);
    EXPECT_EQ(length, 0u);
}

TEST_P(FileContract, RenameMovesAFileButNeverReplacesOneOrAnOpenFile) {
    auto a = make("a.shv");
    ASSERT_EQ(writeText(*a, 0, "AAA"), 0);
    auto b = make("b.shv");
    ASSERT_EQ(writeText(*b, 0, "BBB"), 0);

    EXPECT_EQ(fs().rename(file("a.shv"), file("c.shv")), 5); // a is open
    a.reset();
    b.reset();
    // The target exists, so the answer is 17 even though both files are closed by now. Replacing a
    // file on purpose is the task of replace().
    EXPECT_EQ(fs().rename(file("a.shv"), file("b.shv")), 17);
    // The temporary handle closes at the end of the statement, so it can't make the rename that
    // follows fail with 5.
    EXPECT_EQ(readText(*openAs("b.shv", 0x40), 0, 10), "BBB");
    ASSERT_EQ(fs().rename(file("a.shv"), file("c.shv")), 0);
    EXPECT_FALSE(fs().exists(file("a.shv")));
    EXPECT_EQ(readText(*openAs("c.shv", 0x40), 0, 10), "AAA");
}

TEST_P(FileContract, ReplacePutsAFileInTheOtherOnesPlaceOnlyWhenNeitherIsOpen) {
    auto made = make("made.tmp");
    ASSERT_EQ(writeText(*made, 0, "NEW"), 0);
    auto old = make("old.shv");
    ASSERT_EQ(writeText(*old, 0, "the old file"), 0);

    EXPECT_EQ(fs().replace(file("made.tmp"), file("old.shv")), 5); // both are open
    made.reset();
    // Closing the new file alone is not enough, as the one being replaced may not be open either.
    EXPECT_EQ(fs().replace(file("made.tmp"), file("old.shv")), 5); // the old one is open
    old.reset();
    EXPECT_EQ(fs().replace(file("missing.tmp"), file("old.shv")), 2);
    // Replace needs a target that exists; it doesn't act as a rename to a free name.
    EXPECT_EQ(fs().replace(file("made.tmp"), file("missing.shv")), 2);
    // None of the four refused calls may have touched the old file.
    EXPECT_EQ(readText(*openAs("old.shv", 0x40), 0, 20), "the old file");
    ASSERT_EQ(fs().replace(file("made.tmp"), file("old.shv")), 0);
    EXPECT_FALSE(fs().exists(file("made.tmp")));
    EXPECT_EQ(readText(*openAs("old.shv", 0x40), 0, 20), "NEW");
}

TEST_P(FileContract, CopyReplacesTheTargetAndRespectsSharing) {
    auto source = make("src.shv");
    ASSERT_EQ(writeText(*source, 0, "source bytes"), 0);
    ASSERT_EQ(source->flush(), 0);
    auto old = make("dst.shv");
    // The old target has 24 bytes and the source 12, so a copy that doesn't shorten the target
    // would leave old text at the end.
    ASSERT_EQ(writeText(*old, 0, "a much longer old target"), 0);
    old.reset();

    EXPECT_EQ(fs().copy(file("src.shv"), file("dst.shv")), 5); // source open for writing
    source.reset();
    ASSERT_EQ(fs().copy(file("src.shv"), file("dst.shv")), 0);
    EXPECT_EQ(readText(*openAs("dst.shv", 0x40), 0, 100), "source bytes");

    auto targetHolder = openAs("dst.shv", 0x40);
    // Even a handle that can only read the target blocks the copy, and its content must come
    // through whole.
    EXPECT_EQ(fs().copy(file("src.shv"), file("dst.shv")), 5); // target in use
    EXPECT_EQ(readText(*targetHolder, 0, 100), "source bytes");

    // Mode 0x40 on the source is compatible with a copy, while the 0x42 handle above was not.
    auto reader = openAs("src.shv", 0x40); // a reader does not stop a copy
    ASSERT_EQ(fs().copy(file("src.shv"), file("third.shv")), 0);
    EXPECT_EQ(readText(*openAs("third.shv", 0x40), 0, 100), "source bytes");
}

TEST_P(FileContract, CopyOntoItselfLeavesTheFileAlone) {
    auto writer = make("self.shv");
    ASSERT_EQ(writeText(*writer, 0, "unchanged"), 0);
    writer.reset();
    ASSERT_EQ(fs().copy(file("self.shv"), file("self.shv")), 0);
    // Another spelling of the same path, which comparing the two strings wouldn't catch. Emptying
    // the target first would then wipe the source.
    ASSERT_EQ(fs().copy(file("self.shv"), file("./self.shv")), 0);
    EXPECT_EQ(readText(*openAs("self.shv", 0x40), 0, 100), "unchanged");
}

TEST_P(FileContract, RemoveRefusesAnOpenFile) {
    auto handle = make("gone.shv");
    // An open file can't be removed, not even by the process that holds it, although POSIX unlink
    // itself would allow it.
    EXPECT_EQ(fs().remove(file("gone.shv")), 5);
    EXPECT_TRUE(fs().exists(file("gone.shv")));
    handle.reset();
    EXPECT_EQ(fs().remove(file("gone.shv")), 0);
    EXPECT_FALSE(fs().exists(file("gone.shv")));
    EXPECT_EQ(fs().remove(file("")), 5); // a directory
}

TEST_P(FileContract, FullPathNormalisesSpellingsOfOneFile) {
    make("same.shv").reset();
    const std::string plain = fs().fullPath(file("same.shv"));
    EXPECT_EQ(plain.front(), '/');
    // No directory x was made in this test: the dots are resolved in the text of the path, without
    // asking the disk.
    EXPECT_EQ(fs().fullPath(file("./x/../same.shv")), plain);
    // A slash too many in front of the name must not make it a different file.
    EXPECT_EQ(fs().fullPath(file("/same.shv")), plain);
}

// The bench's name becomes the end of each test's name, so the names must differ from one another
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Both, FileContract, ::testing::ValuesIn(allBenches()),
                         [](const auto& test) { return test.param.name; });

} // namespace
} // namespace shv::storage::os::test
