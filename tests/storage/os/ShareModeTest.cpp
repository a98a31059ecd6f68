// Sharing between opens of one file: the mapping of open modes, and the matrix of a first open
// held while a second one is tried, inside one process (both file systems) and across two
// processes (the real one).
#include "storage/os/ShareMode.h"

#include "ChildProcess.h"
#include "FileSystemBench.h"

#include <gtest/gtest.h>

namespace shv::storage::os::test {
namespace {

// Checks how an open mode turns into a claim (what the open does and what it denies others) and
// whether two opens of one file then get along. A single table of open pairs drives the matrix
// suites: one inside a process on both file systems, one between two processes with the parent
// taking either side. In them writeContent first puts known text in the file, holdFirst makes the
// open that stays, and trySecond makes the competing one and reads the text back. The last two
// tests cover data flushed by another process and claims left by a process that ended abruptly.
TEST(ShareClaim, ModesMapToAccessAndDenials) {
    struct Case {
        std::uint8_t mode;
        bool createAllowed;
        ShareClaim expected; // read, write, deny read, deny write
    };
    // A write-only mode such as 0x21 claims reading as well. Allowing creation adds deny-write to
    // a deny-read mode: 0x32 denies only reading in a plain open, but both when it may create.
    // Modes 0x22 and 0x42 give the same claim either way.
    const Case cases[] = {
        {0x40, false, {true, false, false, false}}, {0x42, false, {true, true, false, false}},
        {0x00, false, {true, false, false, false}}, {0x02, false, {true, true, false, false}},
        {0x20, false, {true, false, false, true}},  {0x22, false, {true, true, false, true}},
        {0x21, false, {true, true, false, true}},   {0x10, false, {true, false, true, true}},
        {0x12, false, {true, true, true, true}},    {0x30, false, {true, false, true, false}},
        {0x32, false, {true, true, true, false}},   {0x32, true, {true, true, true, true}},
        {0x30, true, {true, false, true, true}},    {0x22, true, {true, true, false, true}},
        {0x42, true, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        ShareClaim claim;
        ASSERT_EQ(shareClaimFor(mode(c.mode), c.createAllowed, claim), 0);
        EXPECT_EQ(claim, c.expected) << "mode " << int(c.mode) << " create " << c.createAllowed;
    }
    ShareClaim untouched;
    // Access 3 in the low digit and sharing 6 in the high one are not valid modes, so they yield
    // an error instead of a claim.
    EXPECT_EQ(shareClaimFor(mode(0x03), false, untouched), kInvalidArgument);
    EXPECT_EQ(shareClaimFor(mode(0x62), false, untouched), kInvalidArgument);
}

// How an open is made in the matrix.
enum class How { kOpen, kCreate, kOpenOrCreate };

// The default for how lets a table row write a plain open as just {0x22}.
struct Opening {
    std::uint8_t mode;
    How how = How::kOpen;
};

struct MatrixCase {
    const char* name;
    Opening first;
    Opening second;
    int expected; // of the second open while the first is held
};

// The second open fails with 5 when either side denies what the other does, so the check runs both
// ways. A first 0x22 reads, writes and denies writing: a second 0x40 only reads and gets in, while
// a second 0x20 is refused because it denies the writing already going on.
const MatrixCase kMatrix[] = {
    {"DenyWriteVsDenyWrite", {0x22}, {0x22}, 5},
    {"DenyWriteLetsAReaderIn", {0x22}, {0x40}, 0},
    {"DenyWriteReaderRefusedWhileAnotherWrites", {0x22}, {0x20}, 5},
    {"DenyNoneWritersShare", {0x42}, {0x42}, 0},
    {"CompatibilityShares", {0x02}, {0x42}, 0},
    {"ReadWriteRefusedByADenyWriteReader", {0x20}, {0x42}, 5},
    {"DenyWriteReadersShare", {0x20}, {0x20}, 0},
    {"DenyWriteRefusedWhileAnotherWrites", {0x42}, {0x22}, 5},
    {"DenyWriteAcceptedWhileOthersOnlyRead", {0x40}, {0x22}, 0},
    {"WriteOnlyCountsAsWriter", {0x21}, {0x41}, 5},
    {"WriteOnlyDenyWriteLetsAReaderIn", {0x21}, {0x40}, 0},
    {"DenyAllRefusesAReader", {0x12}, {0x40}, 5},
    {"DenyAllRefusesAWriter", {0x12}, {0x42}, 5},
    {"ReadOnlyDenyAllRefusesAReader", {0x10}, {0x40}, 5},
    {"DenyAllRefusedWhileOpen", {0x40}, {0x12}, 5},
    {"DenyReadRefusesAReader", {0x32}, {0x40}, 5},
    {"DenyReadRefusedWhileSomeoneReads", {0x40}, {0x30}, 5},
    {"DenyReadRefusesAWriterToo", {0x30}, {0x42}, 5},
    {"CreateWithDenyReadIsNoSharing", {0x32, How::kCreate}, {0x42}, 5},
    {"CreateRefusedByDenyWrite", {0x22}, {0x42, How::kCreate}, 5},
    {"OpenOrCreateWithDenyReadIsNoSharing", {0x30, How::kOpenOrCreate}, {0x40}, 5},
    {"OpenOrCreateDenyNoneSharesWithAReader", {0x40}, {0x42, How::kOpenOrCreate}, 0},
};

const char kFileName[] = "shared.shv";
const char kContent[] = "catalogue bytes";

int openWith(FileSystem& fs, const std::string& path, const Opening& opening,
             std::unique_ptr<OsFile>& handle) {
    switch (opening.how) {
    case How::kOpen:
        return fs.open(path, mode(opening.mode), handle);
    case How::kCreate:
        return fs.create(path, mode(opening.mode), handle);
    case How::kOpenOrCreate:
        return fs.openOrCreate(path, mode(opening.mode), handle);
    }
    // Reached only with a value outside the enumeration. No row expects -1, so it would show up as
    // a failed case.
    return -1;
}

// Opens the second way and, when that succeeds and the file was not emptied, checks that the
// content written before can be read: the result, or 99 for a failed read.
int trySecond(FileSystem& fs, const std::string& path, const Opening& second) {
    std::unique_ptr<OsFile> handle;
    int result = openWith(fs, path, second, handle);
    // A create has just emptied the file, so there is no content to compare. The handle is local
    // and closes on return, so a second open never lingers into the next step.
    if (result != 0 || second.how == How::kCreate) {
        return result;
    }
    // sizeof counts the closing zero, hence 16 - 1 = 15 characters. The read also goes through
    // write-only opens such as 0x41, which works because they claim reading too.
    return readText(*handle, 0, sizeof kContent - 1) == kContent ? 0 : 99;
}

// Makes the first open; a create puts the content back that it emptied.
int holdFirst(FileSystem& fs, const std::string& path, const Opening& first,
              std::unique_ptr<OsFile>& handle) {
    int result = openWith(fs, path, first, handle);
    if (result == 0 && first.how == How::kCreate) {
        // Written through the held handle itself, since its sharing may refuse another open.
        // Without it, the second open tried after the first is closed would find no text and
        // return 99.
        result = writeText(*handle, 0, kContent);
    }
    return result;
}

// The writer closes on return. Left open, it would count as a reader and writer and make the deny
// modes in the table fail before the first open is even held.
void writeContent(FileSystemBench& bench) {
    std::unique_ptr<OsFile> writer;
    ASSERT_EQ(bench.fileSystem().create(bench.file(kFileName), mode(0x42), writer), 0);
    ASSERT_EQ(writeText(*writer, 0, kContent), 0);
    ASSERT_EQ(writer->flush(), 0);
}

class ShareMatrixInProcess : public ::testing::TestWithParam<std::tuple<BenchKind, MatrixCase>> {};

TEST_P(ShareMatrixInProcess, SecondOpenMeetsTheFirstOnesSharing) {
    const auto& [kind, c] = GetParam();
    auto bench = kind.make();
    writeContent(*bench);
    FileSystem& fs = bench->fileSystem();
    const std::string path = bench->file(kFileName);

    std::unique_ptr<OsFile> first;
    ASSERT_EQ(holdFirst(fs, path, c.first, first), 0);
    EXPECT_EQ(trySecond(fs, path, c.second), c.expected);
    // The same second open is tried again with nothing held, which proves that a 5 above came from
    // the first open and not from the mode or the path.
    first.reset();
    EXPECT_EQ(trySecond(fs, path, c.second), 0) << "a closed open must deny nothing";
}

// Two file systems times 22 rows make 44 tests, named like Posix_DenyWriteVsDenyWrite. The names
// must stay unique and use only letters, digits and underscores, or the test framework rejects
// them.
INSTANTIATE_TEST_SUITE_P(Matrix, ShareMatrixInProcess,
                         ::testing::Combine(::testing::ValuesIn(allBenches()),
                                            ::testing::ValuesIn(kMatrix)),
                         [](const auto& test) {
                             return std::get<0>(test.param).name + "_" +
                                    std::get<1>(test.param).name;
                         });

class ShareMatrixAcrossProcesses : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(ShareMatrixAcrossProcesses, ChildHoldsTheFirstOpenParentTriesTheSecond) {
    const MatrixCase& c = GetParam();
    PosixBench bench;
    writeContent(bench);
    const std::string path = bench.file(kFileName);

    HeldChild holder([&] {
        static std::unique_ptr<OsFile> first; // kept open until the child ends
        PosixFileSystem fs;
        return holdFirst(fs, path, c.first, first);
    });
    // The second open says something only once the child has reported that it holds the first.
    ASSERT_EQ(holder.result(), 0);
    Opening second = c.second;
    // The expected result still holds after the swap: the one row with a create second uses 0x42,
    // which maps to the same claim with or without creation.
    if (second.how == How::kCreate) {
        second.how = How::kOpen; // the content must stay for the reopen below
    }
    EXPECT_EQ(trySecond(bench.fileSystem(), path, second), c.expected);
    holder.release();
    EXPECT_EQ(trySecond(bench.fileSystem(), path, second), 0);
}

TEST_P(ShareMatrixAcrossProcesses, ParentHoldsTheFirstOpenChildTriesTheSecond) {
    const MatrixCase& c = GetParam();
    PosixBench bench;
    writeContent(bench);
    const std::string path = bench.file(kFileName);

    std::unique_ptr<OsFile> first;
    ASSERT_EQ(holdFirst(bench.fileSystem(), path, c.first, first), 0);
    Opening second = c.second;
    // The same swap as in the other direction, so both ask the same question of the table. Nothing
    // reopens the file afterwards here.
    if (second.how == How::kCreate) {
        second.how = How::kOpen;
    }
    // The outcome comes back as the child's result; 0, 5 and 99 all fit in a process exit status.
    EXPECT_EQ(runInChild([&] {
                  PosixFileSystem fs;
                  return trySecond(fs, path, second);
              }),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Matrix, ShareMatrixAcrossProcesses, ::testing::ValuesIn(kMatrix),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ShareAcrossProcesses, AReaderSeesWhatTheDenyWriteHolderFlushed) {
    PosixBench bench;
    const std::string path = bench.file("catalogue.shv");
    HeldChild holder([&] {
        static std::unique_ptr<OsFile> writer;
        PosixFileSystem fs;
        if (fs.create(path, mode(0x22), writer) != 0 || writeText(*writer, 0, "from child") != 0) {
            return 1;
        }
        // The flush comes before the child reports, so the text is already in the file when the
        // parent opens it.
        return writer->flush();
    });
    ASSERT_EQ(holder.result(), 0);
    std::unique_ptr<OsFile> reader;
    // Asking for write access fails against the child's deny-write, while the read-only open below
    // passes. The read asks for 100 bytes and gets the 10 that exist.
    EXPECT_EQ(bench.fileSystem().open(path, mode(0x22), reader), 5);
    ASSERT_EQ(bench.fileSystem().open(path, mode(0x40), reader), 0);
    EXPECT_EQ(readText(*reader, 0, 100), "from child");
    // A file that is still open cannot be removed.
    EXPECT_EQ(bench.fileSystem().remove(path), 5);
}

TEST(ShareAcrossProcesses, ADeadProcessDeniesNothing) {
    PosixBench bench;
    const std::string path = bench.file("crashed.shv");
    ASSERT_EQ(runInChild([&] {
                  std::unique_ptr<OsFile> handle;
                  PosixFileSystem fs;
                  // Both a deny-all open and a 1023-byte lock are in force when the child ends. A
                  // return of 1 means that the setup itself failed.
                  if (fs.create(path, mode(0x12), handle) != 0 ||
                      handle->tryLock(0x80000000, 1023) != 0) {
                      return 1;
                  }
                  ::_exit(0); // ends without closing anything
              }),
              0);
    std::unique_ptr<OsFile> handle;
    // A deny-all open is the strictest probe: any claim left by the dead child, even a plain
    // reader's, would refuse it. The lock below then covers the child's whole range, so one byte
    // left locked would show.
    ASSERT_EQ(bench.fileSystem().open(path, mode(0x12), handle), 0);
    EXPECT_EQ(handle->tryLock(0x80000000, 1023), 0);
}

} // namespace
} // namespace shv::storage::os::test
