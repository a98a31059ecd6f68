/*
 * Exercises the sort that orders key values for an index build: add() takes items, finish() closes
 * the input and next() returns them by value, then by record id. Once the memory budget is used
 * up, sorted runs go to the temporary directory to be merged, so each test picks a budget that
 * decides whether files appear. Order is checked against std::sort, and counting the directory's
 * files shows when runs come and go. A temporary file failure is kept by the sorter and returned
 * again by later calls.
 */
#include "storage/keys/KeySorter.h"

#include "storage/os/FaultyFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shv::storage {
namespace {

namespace fs = std::filesystem;

// With varyLength the values are 0 to 12 random bytes. Without it they are 6 bytes from 0 to 3,
// which allows only 4^6 = 4096 values, so larger sets must contain ties for the record id to
// decide.
std::vector<SortItem> randomItems(std::size_t count, bool varyLength, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> smallByte(0, 3); // many equal values
    std::uniform_int_distribution<std::size_t> length(0, 12);
    std::vector<SortItem> items(count);
    for (std::size_t i = 0; i < count; ++i) {
        SortItem& item = items[i];
        item.keyValue.resize(varyLength ? length(random) : 6);
        for (auto& b : item.keyValue) {
            b = static_cast<std::uint8_t>(varyLength ? byte(random) : smallByte(random));
        }
        item.recordId = static_cast<std::uint32_t>(random());
    }
    return items;
}

// Vectors compare byte by byte and a prefix comes before the longer value, so {1} sorts before {1,
// 0}; equal values go by ascending record id.
std::vector<SortItem> expectedOrder(std::vector<SortItem> items) {
    std::sort(items.begin(), items.end(), [](const SortItem& a, const SortItem& b) {
        return std::tie(a.keyValue, a.recordId) < std::tie(b.keyValue, b.recordId);
    });
    return items;
}

// Tests done before storing, since the call that reports the end brings no item. An error is
// recorded and ends the loop, leaving the caller the items read so far.
std::vector<SortItem> drain(KeySorter& sorter) {
    std::vector<SortItem> out;
    SortItem item;
    for (bool done = false;;) {
        const Status status = sorter.next(item, done);
        EXPECT_TRUE(status.ok()) << "error " << status.error;
        if (!status || done) {
            break;
        }
        out.push_back(item);
    }
    return out;
}

std::size_t filesIn(const fs::path& directory) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(directory), fs::directory_iterator{}));
}

class KeySorterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and a random number keep test processes running side by side apart; a
        // shared directory would upset the file counts.
        directory = fs::temp_directory_path() / (std::string("shv-keysorter-") + info->name() +
                                                 "-" + std::to_string(std::random_device{}()));
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    KeySorterOptions spilling(std::size_t budget, std::size_t width = 32) const {
        KeySorterOptions options;
        options.memoryBudget = budget;
        options.temporaryDirectory = directory;
        options.mergeWidth = width;
        return options;
    }

    fs::path directory;
};

TEST_F(KeySorterTest, SmallBuildSortsInMemory) {
    const auto items = randomItems(5000, true, 1);
    KeySorter sorter(spilling(std::size_t{64} << 20));
    for (const auto& item : items) {
        ASSERT_TRUE(sorter.add(item.keyValue, item.recordId));
    }
    ASSERT_TRUE(sorter.finish());
    EXPECT_EQ(sorter.spilledRuns(), 0u);
    EXPECT_EQ(filesIn(directory), 0u);
    EXPECT_EQ(drain(sorter), expectedOrder(items));
    EXPECT_EQ(sorter.itemCount(), items.size());
}

TEST_F(KeySorterTest, ValuesAgreeingInTheirFirstBytesSortByTheRest) {
    // Values of zero bytes and ones, 0 to 16 long: many agree in their first eight bytes, many
    // are prefixes of others, and a zero byte must still sort above the value's end.
    std::mt19937 random(5);
    std::vector<SortItem> items(20000);
    for (SortItem& item : items) {
        item.keyValue.resize(random() % 17);
        for (auto& b : item.keyValue) {
            b = static_cast<std::uint8_t>(random() % 8 == 0 ? 1 : 0);
        }
        // With only 50 record ids, pairs equal in both value and id occur, and every copy has to
        // come out.
        item.recordId = static_cast<std::uint32_t>(random() % 50);
    }
    // 64 MiB leaves room for the whole set and 8 KiB forces runs, so sorting in memory and merging
    // are held to the same order.
    for (const std::size_t budget : {std::size_t{64} << 20, std::size_t{8} << 10}) {
        KeySorter sorter(spilling(budget));
        for (const auto& item : items) {
            ASSERT_TRUE(sorter.add(item.keyValue, item.recordId));
        }
        ASSERT_TRUE(sorter.finish());
        EXPECT_EQ(drain(sorter), expectedOrder(items)) << "budget " << budget;
    }
}

TEST_F(KeySorterTest, EmptyBuildYieldsNothing) {
    KeySorter sorter(spilling(1024));
    ASSERT_TRUE(sorter.finish());
    EXPECT_TRUE(drain(sorter).empty());
}

TEST_F(KeySorterTest, TinyBudgetSpillsMergesInPassesAndMatchesStdSort) {
    struct Case {
        bool varyLength;
        std::size_t width;
    };
    // Each set is about 100000 * (6 + 4) = 1,000,000 bytes of values and ids, some 61 times the 16
    // KiB budget. That makes more runs than a merge of 4 or 32 can take at once.
    for (const Case c : {Case{false, 4}, Case{true, 32}}) {
        const auto items = randomItems(100000, c.varyLength, 2);
        {
            KeySorter sorter(spilling(16 << 10, c.width));
            for (const auto& item : items) {
                ASSERT_TRUE(sorter.add(item.keyValue, item.recordId));
            }
            EXPECT_GT(filesIn(directory), c.width); // the runs really are on disk
            ASSERT_TRUE(sorter.finish());
            EXPECT_GT(sorter.spilledRuns(), c.width);
            EXPECT_EQ(drain(sorter), expectedOrder(items));
            // Counted while the sorter still exists, so reading to the end must have removed the
            // files, not the destructor.
            EXPECT_EQ(filesIn(directory), 0u); // used-up runs are removed at once
        }
        EXPECT_EQ(filesIn(directory), 0u);
    }
}

TEST_F(KeySorterTest, TemporaryFilesGoWhenTheSorterIsDroppedEarly) {
    const auto items = randomItems(20000, false, 3);
    {
        // Reading a single item leaves the merge unfinished; the end of this scope destroys the
        // sorter, which then has to remove the remaining runs.
        KeySorter sorter(spilling(8 << 10));
        for (const auto& item : items) {
            ASSERT_TRUE(sorter.add(item.keyValue, item.recordId));
        }
        ASSERT_GT(filesIn(directory), 0u);
        ASSERT_TRUE(sorter.finish());
        SortItem item;
        bool done = false;
        ASSERT_TRUE(sorter.next(item, done));
        ASSERT_FALSE(done);
    }
    EXPECT_EQ(filesIn(directory), 0u);
}

// A build that was killed leaves its runs behind; the next build that spills removes them, and
// only them: the runs of a live process and files of other names stay.
TEST_F(KeySorterTest, RunsOfKilledBuildsGoWithTheNextBuild) {
    // The child only supplies a process number that was in use and is gone. _exit ends it without
    // running the test program's exit handlers, and waitpid is needed because an unreaped child
    // still holds its number.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child); // its number now names no process
    const auto touch = [&](const std::string& name) {
        std::ofstream(directory / name) << "left over";
        return directory / name;
    };
    const fs::path dead = touch("shv-sort-" + std::to_string(child) + "-77-1.run");
    const fs::path deadToo = touch("shv-sort-" + std::to_string(child) + "-77-2.run");
    // From here on the files must stay. Process 1 exists, but an ordinary user may not signal it,
    // so being refused access to a process must not count as its being dead.
    const fs::path mine = touch("shv-sort-" + std::to_string(::getpid()) + "-78-1.run");
    const fs::path init = touch("shv-sort-1-79-1.run"); // a live process of another user
    const fs::path oldStyle = touch("shv-sort-1234567.run");
    const fs::path other = touch("notes.txt");

    const auto items = randomItems(5000, false, 4);
    KeySorter sorter(spilling(8 << 10));
    for (const auto& item : items) {
        ASSERT_TRUE(sorter.add(item.keyValue, item.recordId));
    }
    // Old runs go when a build spills, so the checks below need a run to have been written. They
    // come before finish() to show that the clean-up does not wait for the merge.
    ASSERT_GT(sorter.spilledRuns(), 0u);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(deadToo));
    for (const fs::path& kept : {mine, init, oldStyle, other}) {
        EXPECT_TRUE(fs::exists(kept)) << kept;
    }
    ASSERT_TRUE(sorter.finish());
    EXPECT_EQ(drain(sorter).size(), items.size());
}

TEST_F(KeySorterTest, MissingTemporaryDirectoryFailsAndTheFailureSticks) {
    // 100 items of 6 bytes and a record id make 1000 bytes against a budget of 256, so a run has
    // to be written, and fail, before the last add().
    KeySorterOptions options = spilling(256);
    options.temporaryDirectory = directory / "missing";
    KeySorter sorter(options);
    Status status;
    const auto items = randomItems(100, false, 4);
    std::size_t added = 0;
    for (const auto& item : items) {
        status = sorter.add(item.keyValue, item.recordId);
        if (!status) {
            break;
        }
        ++added;
    }
    EXPECT_EQ(status.error, error::kFileNotFound);
    EXPECT_LT(added, items.size());
    EXPECT_EQ(sorter.add(items[0].keyValue, 1), status);
    EXPECT_EQ(sorter.finish(), status);
    SortItem item;
    bool done = false;
    EXPECT_EQ(sorter.next(item, done), status);
}

TEST_F(KeySorterTest, TemporaryDirectoryThatIsAFileFails) {
    const fs::path file = directory / "plain-file";
    std::ofstream(file) << "x";
    KeySorterOptions options = spilling(0); // every item spills
    options.temporaryDirectory = file;
    KeySorter sorter(options);
    // A path that exists but is no directory is reported like a missing one.
    EXPECT_EQ(sorter.add(std::vector<std::uint8_t>{1}, 1).error, error::kFileNotFound);
    EXPECT_EQ(filesIn(directory), 1u);
}

// Writes beyond a file size limit fail as they would on a full disk.
class FileSizeLimit {
public:
    // Passing the limit raises SIGXFSZ, which by default kills the process; with the signal
    // ignored the write fails with EFBIG instead. Only the soft limit is lowered, so the old one
    // can be set again without privileges. Both settings hold for the whole process.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit is lifted before the handler is put back; the other way round, a write in between
    // could still raise the signal and end the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(KeySorterTest, FailedWriteIsReturnedAndLeavesNoFileBehind) {
    const auto items = randomItems(20000, false, 6);
    // The items come to about 200,000 bytes, so a run is written while the 16 KiB limit holds, and
    // it cannot fit.
    KeySorter sorter(spilling(64 << 10)); // runs of about 64 KiB
    Status status;
    {
        const FileSizeLimit limit(16 << 10);
        for (const auto& item : items) {
            status = sorter.add(item.keyValue, item.recordId);
            if (!status) {
                break;
            }
        }
    }
    EXPECT_EQ(status.error, EFBIG);
    // The sorter is still alive here, so the failure itself must have removed the file.
    EXPECT_EQ(filesIn(directory), 0u);
    EXPECT_EQ(sorter.finish(), status);
}

// The runs go through the engine's file system layer: a refused create, write or read of a run
// (a full disk, a failing device) is the sort's result, it sticks, and every run is removed.
TEST_F(KeySorterTest, FailureOfARunFileCallIsReturnedAndRemovesEveryRun) {
    struct Case {
        const char* name;
        os::FaultyCall call;
        std::size_t number;
        int error;
    };
    const auto items = randomItems(20000, false, 7);
    // The number says which call of that kind fails, counted from 1. About 200,000 bytes over an 8
    // KiB budget give more than twenty runs, enough to reach the later creates and writes.
    for (const Case c : {Case{"FirstCreate", os::FaultyCall::kOpen, 1, error::kAccessDenied},
                         Case{"LaterCreate", os::FaultyCall::kOpen, 3, ENOSPC},
                         Case{"FirstWrite", os::FaultyCall::kWrite, 1, ENOSPC},
                         Case{"LaterWrite", os::FaultyCall::kWrite, 5, EIO},
                         Case{"MergeRead", os::FaultyCall::kRead, 2, EIO}}) {
        SCOPED_TRACE(c.name);
        // A new layer for each case, so that calls counted in one do not shift the failing call of
        // the next.
        os::FaultyFileSystem faulty(os::realFileSystem());
        faulty.failCall(c.call, c.number, c.error);
        KeySorterOptions options = spilling(8 << 10);
        options.fileSystem = &faulty;
        KeySorter sorter(options);
        Status status;
        for (const auto& item : items) {
            if (status = sorter.add(item.keyValue, item.recordId); !status) {
                break;
            }
        }
        // The failure may surface in add(), finish() or next(), depending on the case. Each step
        // runs only while the status is good, so the first error is the one compared below.
        if (status) {
            status = sorter.finish();
        }
        SortItem item;
        bool done = false;
        while (status && !done) {
            status = sorter.next(item, done);
        }
        EXPECT_EQ(status.error, c.error);
        EXPECT_GT(faulty.calls(c.call), c.number - 1) << "the runs went through the layer";
        EXPECT_EQ(filesIn(directory), 0u);
        EXPECT_EQ(sorter.next(item, done), status);
    }
}

TEST_F(KeySorterTest, DamagedRunFailsTheMergeAndRemovesEveryRun) {
    const auto items = randomItems(5000, false, 5);
    // 5000 items make about 50,000 bytes, so a 4 KiB budget puts runs on disk before finish(),
    // ready to be cut.
    KeySorter sorter(spilling(4 << 10));
    for (const auto& item : items) {
        ASSERT_TRUE(sorter.add(item.keyValue, item.recordId));
    }
    // Cut one run short in the middle of an item.
    const fs::path victim = fs::directory_iterator(directory)->path();
    fs::resize_file(victim, fs::file_size(victim) / 2 + 3);
    // The cut may be noticed here or only in next(); both are accepted. Reading past the end of a
    // file sets no error number, so the expected result is the general file system error.
    Status status = sorter.finish();
    SortItem item;
    bool done = false;
    while (status && !done) {
        status = sorter.next(item, done);
    }
    EXPECT_EQ(status.error, error::kFileSystemError);
    EXPECT_EQ(filesIn(directory), 0u);
    EXPECT_EQ(sorter.next(item, done), status);
}

TEST_F(KeySorterTest, CallsOutOfOrderAreRefused) {
    KeySorter sorter(spilling(1024));
    SortItem item;
    bool done = false;
    // This refusal does not stick as a file failure does: the add() and finish() after it still
    // succeed.
    EXPECT_FALSE(sorter.next(item, done)); // before finish()
    ASSERT_TRUE(sorter.add(std::vector<std::uint8_t>{1}, 1));
    ASSERT_TRUE(sorter.finish());
    EXPECT_FALSE(sorter.add(std::vector<std::uint8_t>{2}, 2)); // after finish()
}

// ENOENT and EACCES are translated while ENOSPC passes through unchanged, which fits the raw
// EFBIG, ENOSPC and EIO expected above. Zero must still give an error, or a failure without an
// error number would read as success.
TEST(TemporaryFileFailureTest, SystemErrorsBecomeFileInterfaceErrors) {
    EXPECT_EQ(temporaryFileFailure(ENOENT).error, error::kFileNotFound);
    EXPECT_EQ(temporaryFileFailure(EACCES).error, error::kAccessDenied);
    EXPECT_EQ(temporaryFileFailure(ENOSPC).error, ENOSPC);
    EXPECT_EQ(temporaryFileFailure(0).error, error::kFileSystemError);
}

} // namespace
} // namespace shv::storage
