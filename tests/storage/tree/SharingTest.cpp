// Two processes (fork) sharing one real catalogue file through the lock bytes.
#include "FileTestSupport.h"
#include "storage/tree/Locks.h"
#include "tests/storage/support/TempDirectory.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace shv::storage {
namespace {

using namespace testing;

// The reader process takes any other number of entries for a failed read.
constexpr int kEntries = 600;
constexpr int kVersions = 150;

std::string versionValue(int version, int key) {
    // The length changes with the version so that pages change size and move between zones.
    const std::size_t length = 20 + static_cast<std::size_t>((version * 37 + key) % 150);
    std::string value = "v" + std::to_string(version) + "|";
    value.resize(length, static_cast<char>('a' + version % 26));
    return value;
}

int versionOf(const std::string& value) {
    // Skips the "v"; atoi stops at the bar, so "v12|mmm" gives 12.
    return std::atoi(value.c_str() + 1);
}

// Works on a real file instead of one in memory, because the locks under test have to be seen by
// two processes.
class SharingTest : public ::testing::Test {
protected:
    void SetUp() override { path = directory.file("shared.shv"); }

    // Runs `child` in a forked process and returns its exit status.
    static pid_t spawn(const std::function<int()>& child) {
        const pid_t pid = fork();
        if (pid == 0) {
            // _exit runs no destructors of the parent's objects that the fork copied, so the child
            // does not remove the temporary directory while the parent still uses it, and does not
            // go on into the remaining tests.
            _exit(child());
        }
        return pid;
    }
    static int waitFor(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        // 100 stands for a child that did not exit by itself, for example one killed by a signal;
        // no child here returns that value.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    }

    // Puts all entries in one applyChanges call, so a reader that meets two versions at once has
    // seen a commit half done.
    void writeVersion(PhysicalFile& file, int version) {
        Model puts;
        for (int k = 0; k < kEntries; ++k) {
            puts[numberedKey(k)] = versionValue(version, k);
        }
        ASSERT_TRUE(applyChanges(file, puts).ok());
    }

    os::test::TempDirectory directory; // removed with the files in it
    std::string path;
};

// The reader process: every read operation must see one version only, never older than the
// one before; it stops once it has seen the last version.
int readVersions(const std::string& path, int ready) {
    // The child opens the file through a registry of its own, not one inherited through the fork,
    // as a separate process would.
    PhysicalFileRegistry registry(os::realFileSystem());
    PhysicalFile* file = nullptr;
    if (!registry.acquire(path, readOnlyShared(), false, file)) {
        return 4;
    }
    const char signal = 'r';
    if (write(ready, &signal, 1) != 1) {
        return 4;
    }
    int last = 0;
    // Ends the loop if the writer stalls; the result is then 5, as the last version was not
    // reached.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (last < kVersions && std::chrono::steady_clock::now() < deadline) {
        std::set<int> versions;
        std::size_t count = 0;
        if (!file->beginOperation(false)) {
            return 4;
        }
        const Status s = file->tree().forEach([&](const Entry& e) {
            if (e.length() > 0) {
                versions.insert(versionOf(valueText(e)));
                ++count;
            }
            return true;
        });
        (void)file->endOperation();
        if (!s || count != kEntries) {
            return 4;
        }
        if (versions.size() != 1) {
            return 2; // a mix of two commits
        }
        // Seeing the same version again is fine, and so is skipping some: 12, 12, 15 passes, while
        // 14 after 15 returns 3.
        if (*versions.begin() < last) {
            return 3;
        }
        last = *versions.begin();
        // A reader that never pauses would starve the writer, which needs every slot free.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return last == kVersions ? 0 : 5;
}

// The parameter is the share mode that the writer opens the file with; the reader is the same in
// both runs.
class SharedWriterTest : public SharingTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(SharedWriterTest, ReadersSeeOnlyCommittedStates) {
    // The patience holds for the whole process, so the old value is put back at the end for the
    // tests that follow. Setting it before the fork gives the child the longer wait as well.
    const auto patience = locks::patience();
    locks::setPatience(std::chrono::seconds(20)); // real peers: wait as long as they need
    PhysicalFileRegistry registry(os::realFileSystem());
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry
                    .acquire(path,
                             os::OpenMode::of(os::OpenMode::kReadWrite,
                                              static_cast<os::OpenMode::Share>(GetParam())),
                             true, file)
                    .ok());
    writeVersion(*file, 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t reader = spawn([&] { return readVersions(path, pipeEnds[1]); });
    char signal = 0;
    // Blocks until the reader has the file open; otherwise the writer could be through many
    // versions before the first read.
    ASSERT_EQ(read(pipeEnds[0], &signal, 1), 1);
    for (int version = 1; version <= kVersions; ++version) {
        writeVersion(*file, version);
    }
    EXPECT_EQ(waitFor(reader), 0) << "2: mixed states, 3: went back, 4: read failed, 5: stale";
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    expectSoundFile(*file);
    locks::setPatience(patience);
}

INSTANTIATE_TEST_SUITE_P(Modes, SharedWriterTest,
                         ::testing::Values(os::OpenMode::kDenyWrite, os::OpenMode::kDenyNone),
                         [](const ::testing::TestParamInfo<std::uint8_t>& param) {
                             return param.param == os::OpenMode::kDenyWrite ? "DenyWrite"
                                                                            : "DenyNone";
                         });

TEST_F(SharingTest, AReaderWalksToTheNextFreeSlot) {
    {
        PhysicalFileRegistry registry(os::realFileSystem());
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(registry.acquire(path, denyNone(), true, file).ok());
        writeVersion(*file, 1);
    }
    for (std::uint32_t taken : {5u, 1022u}) {
        int toParent[2];
        int toChild[2];
        ASSERT_EQ(pipe(toParent), 0);
        ASSERT_EQ(pipe(toChild), 0);
        // The child locks the byte of one slot by hand and then waits for a byte from the parent.
        // It has to stay alive meanwhile, because its lock ends with the process.
        const pid_t holder = spawn([&]() -> int {
            std::unique_ptr<os::OsFile> raw;
            if (os::realFileSystem().open(path, readOnlyShared(), raw) != 0 ||
                raw->tryLock(locks::readerByte(taken), 1) != 0) {
                return 4;
            }
            char signal = 'h';
            if (write(toParent[1], &signal, 1) != 1 || read(toChild[0], &signal, 1) != 1) {
                return 4;
            }
            return 0;
        });
        char signal = 0;
        ASSERT_EQ(read(toParent[0], &signal, 1), 1);
        PhysicalFileRegistry registry(os::realFileSystem());
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(registry.acquire(path, readOnlyShared(), false, file).ok());
        // Starts the search at the slot that the child holds, so that the first try has to fail.
        file->setReaderSlot(taken);
        ASSERT_TRUE(file->beginOperation(false).ok());
        ASSERT_TRUE(file->refresh().ok());
        // With slot 5 held the reader must end up in slot 6; the modulo leads from the last slot
        // back to slot 0.
        EXPECT_EQ(file->readerSlot(), (taken + 1) % locks::kReaderSlots);
        (void)file->endOperation();
        ASSERT_EQ(write(toChild[1], &signal, 1), 1);
        EXPECT_EQ(waitFor(holder), 0);
        for (int end : {toParent[0], toParent[1], toChild[0], toChild[1]}) {
            close(end);
        }
    }
}

TEST_F(SharingTest, DenyWriteLetsOthersReadOnly) {
    PhysicalFileRegistry registry(os::realFileSystem());
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire(path, denyWrite(), true, file).ok());
    writeVersion(*file, 3);
    const pid_t other = spawn([&]() -> int {
        PhysicalFileRegistry mine(os::realFileSystem());
        PhysicalFile* opened = nullptr;
        // Each failed check sets a bit of its own in the exit status: 5 would mean that the first
        // writer was let in and the reader was refused.
        int result = 0;
        // This opener denies nothing itself; it is refused because the parent denies writing to
        // others.
        if (mine.acquire(path, denyNone(), false, opened).error != error::kAccessDenied) {
            result |= 1; // a second writer must be refused
        }
        if (mine.acquire(path, denyWrite(), false, opened).error != error::kAccessDenied) {
            result |= 2;
        }
        if (!mine.acquire(path, readOnlyShared(), false, opened)) {
            result |= 4; // a reader is welcome
        } else if (readAll(*opened).size() != kEntries) {
            result |= 8;
        }
        return result;
    });
    EXPECT_EQ(waitFor(other), 0);
}

} // namespace
} // namespace shv::storage
