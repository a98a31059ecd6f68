#include "DriverFixture.h"
#include "storage/os/PosixFileSystem.h"
#include "tests/storage/support/TempDirectory.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace shv::storage::test {
namespace {

// Two "processes" on one file: two sessions, each with its own physical files and handles.
class SharingTest : public DriverTest {
protected:
    std::unique_ptr<StorageSession> second = std::make_unique<StorageSession>(fs);

    void SetUp() override {
        Table t("shared.shv");
        createAndOpen(t);
        ann = addPerson(t, "Ann", "Oslo", 30);
        addPerson(t, "Bob", "Rome", 40);
        ASSERT_EQ(files().close(t.file).error, 0);
        ASSERT_EQ(files().open(mine.file, kDenyNoneMode).error, 0);
        ASSERT_EQ(second->files().open(theirs.file, kDenyNoneMode).error, 0);
    }

    std::uint32_t ann = 0;
    Table mine{"shared.shv"};
    Table theirs{"shared.shv"};
};

TEST_F(SharingTest, HoldsExcludeOtherHolders) {
    ASSERT_EQ(second->files().hold(theirs.file).error, 0);
    ASSERT_EQ(second->files().get(theirs.file, ann).error, 0);

    ASSERT_EQ(files().hold(mine.file, 1).error, 0);
    EXPECT_EQ(files().get(mine.file, ann).error, error::kRecordAlreadyHeld);
    // A plain read is not stopped, but a PUT needs the hold lock.
    ASSERT_EQ(files().get(mine.file, ann).error, 0);
    mine.person("Ann", "Bergen", 31);
    EXPECT_EQ(files().put(mine.file).error, error::kAccessDenied);
    EXPECT_EQ(files().deleteRow(mine.file).error, error::kRecordNotAvailable);

    ASSERT_EQ(second->files().release(theirs.file).error, 0);
    ASSERT_EQ(files().get(mine.file, ann).error, 0);
    mine.person("Ann", "Bergen", 31);
    EXPECT_EQ(files().put(mine.file).error, 0);
    ASSERT_EQ(second->files().get(theirs.file, ann).error, 0);
    EXPECT_EQ(theirs.city(), "Bergen");
}

TEST_F(SharingTest, WatchSeesAChangeByAnotherStation) {
    ASSERT_EQ(files().watch(mine.file).error, 0);
    ASSERT_EQ(files().get(mine.file, ann).error, 0);
    ASSERT_EQ(second->files().get(theirs.file, ann).error, 0);
    theirs.person("Ann", "Paris", 30);
    ASSERT_EQ(second->files().put(theirs.file).error, 0);
    mine.person("Ann", "Bergen", 31);
    EXPECT_EQ(files().put(mine.file).error, error::kRecordChangedByAnotherStation);
    EXPECT_EQ(files().lastError().ERROR(), "Record Changed By Another Station");
    // Read again under a new watch: nobody changed it since, the PUT goes through.
    ASSERT_EQ(files().watch(mine.file).error, 0);
    ASSERT_EQ(files().get(mine.file, ann).error, 0);
    EXPECT_EQ(mine.city(), "Paris");
    mine.person("Ann", "Bergen", 31);
    EXPECT_EQ(files().put(mine.file).error, 0);
}

TEST_F(SharingTest, TableLocksExcludeOtherLockers) {
    ASSERT_EQ(second->files().lock(theirs.file).error, 0);
    EXPECT_EQ(files().lock(mine.file, 1).error, error::kFileAlreadyLocked);
    DeclaredFile* tables[] = {&mine.file};
    EXPECT_EQ(files().logout(1, tables).error, error::kUnableToLogTransaction);
    EXPECT_FALSE(files().transactionActive());
    ASSERT_EQ(second->files().unlock(theirs.file).error, 0);
    ASSERT_EQ(files().logout(1, tables).error, 0);
    EXPECT_EQ(second->files().lock(theirs.file, 1).error, error::kFileAlreadyLocked);
    ASSERT_EQ(files().commit().error, 0);
    EXPECT_EQ(second->files().lock(theirs.file, 1).error, 0);
}

// The same between two real processes, on real files.
TEST(TwoProcessTest, HoldAndWatchAcrossProcesses) {
    os::test::TempDirectory dir;
    const std::string path = dir.file("shared.shv");
    os::PosixFileSystem fs;
    std::uint32_t ann = 0;
    {
        StorageSession session(fs);
        Table t(path);
        ASSERT_EQ(session.files().create(t.file).error, 0);
        ASSERT_EQ(session.files().open(t.file, kDenyNoneMode).error, 0);
        t.person("Ann", "Oslo", 30);
        ASSERT_EQ(session.files().add(t.file).error, 0);
        ASSERT_EQ(session.files().pointer(t.file, kFileOrder, ann).error, 0);
        ASSERT_EQ(session.files().close(t.file).error, 0);
    }
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child holds Ann, then (on the parent's word) changes her and lets go.
        StorageSession session(fs);
        Table t(path);
        char c = 0;
        int rc = 0;
        if (session.files().open(t.file, kDenyNoneMode).error != 0 ||
            session.files().hold(t.file).error != 0 ||
            session.files().get(t.file, ann).error != 0) {
            rc = 1;
        }
        c = static_cast<char>('0' + rc);
        (void)!write(toParent[1], &c, 1);
        (void)!read(toChild[0], &c, 1);
        t.person("Ann", "Paris", 30);
        if (session.files().put(t.file).error != 0 || session.files().close(t.file).error != 0) {
            rc = 2;
        }
        c = static_cast<char>('0' + rc);
        (void)!write(toParent[1], &c, 1);
        _exit(rc);
    }
    StorageSession session(fs);
    Table t(path);
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, '0');
    ASSERT_EQ(session.files().open(t.file, kDenyNoneMode).error, 0);
    ASSERT_EQ(session.files().hold(t.file, 1).error, 0);
    EXPECT_EQ(session.files().get(t.file, ann).error, error::kRecordAlreadyHeld);
    ASSERT_EQ(session.files().watch(t.file).error, 0);
    ASSERT_EQ(session.files().get(t.file, ann).error, 0);
    t.person("Ann", "Bergen", 31);
    EXPECT_EQ(session.files().put(t.file).error, error::kAccessDenied);
    c = 'g';
    ASSERT_EQ(write(toChild[1], &c, 1), 1);
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    EXPECT_EQ(c, '0');
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The child changed the row after this process read it under its watch.
    t.person("Ann", "Bergen", 31);
    EXPECT_EQ(session.files().put(t.file).error, error::kRecordChangedByAnotherStation);
    ASSERT_EQ(session.files().get(t.file, ann).error, 0);
    EXPECT_EQ(t.city(), "Paris");
    EXPECT_EQ(session.files().close(t.file).error, 0);
}

} // namespace
} // namespace shv::storage::test

namespace shv::storage::test {
namespace {

// Two tables of one process on one file share its handle: a hold or table lock of one is
// refused to the other at once instead of being waited for (only this thread could let go).
TEST_F(DriverTest, HoldsAndLocksBetweenTablesOfOneProcess) {
    Table first("people.shv");
    createAndOpen(first, kDenyNoneMode);
    const std::uint32_t ann = addPerson(first, "Ann", "Oslo", 30);
    Table second("people.shv");
    ASSERT_EQ(files().open(second.file, kDenyNoneMode).error, 0);

    ASSERT_EQ(files().hold(first.file).error, 0);
    ASSERT_EQ(files().get(first.file, ann).error, 0);
    ASSERT_EQ(files().hold(second.file).error, 0); // no time limit: still no endless wait
    EXPECT_EQ(files().get(second.file, ann).error, error::kRecordAlreadyHeld);
    ASSERT_EQ(files().get(second.file, ann).error, 0);
    EXPECT_EQ(files().put(second.file).error, error::kAccessDenied);
    EXPECT_EQ(files().deleteRow(second.file).error, error::kRecordNotAvailable);
    // Holding it again by the same table keeps the hold.
    ASSERT_EQ(files().hold(first.file).error, 0);
    ASSERT_EQ(files().get(first.file, ann).error, 0);
    ASSERT_EQ(files().release(first.file).error, 0);
    EXPECT_EQ(files().put(second.file).error, 0);

    ASSERT_EQ(files().lock(first.file).error, 0);
    EXPECT_EQ(files().lock(second.file).error, error::kFileAlreadyLocked);
    ASSERT_EQ(files().close(first.file).error, 0); // closing gives the lock up
    EXPECT_EQ(files().lock(second.file).error, 0);
    ASSERT_EQ(files().close(second.file).error, 0);
}

} // namespace
} // namespace shv::storage::test
