/*
 * Tests transactions over several files: logout puts files on the registry's list, their changes
 * are held back until commit or rollback, and a control file settles which way all of them go
 * after an interruption. The fixture gives each test two files in memory with one committed entry
 * each. The interruption tests arm a fault, run commitBoth over the faulty file system, crash, and
 * then look at both files with contents, which opens them anew.
 */
#include "FileTestSupport.h"
#include "storage/tree/TreeStatus.h"

namespace shv::storage {
namespace {

using namespace testing;

const std::string kA = "/data/a.shv";
const std::string kB = "/data/b.shv";
// No test sets this name: it is where the control file appears by default, beside the data files.
const std::string kControl = "/data/transact.tcf";

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(fs.makeDirectory("/data"), 0);
        PhysicalFileRegistry registry(fs);
        for (const std::string& path : {kA, kB}) {
            PhysicalFile* file = nullptr;
            ASSERT_TRUE(registry.acquire(path, denyWrite(), true, file).ok());
            // The value is the file's own path, so contents that ended up in the wrong file would
            // show.
            ASSERT_TRUE(applyChanges(*file, {{"old", path}}).ok());
            ASSERT_TRUE(registry.release(file).ok());
        }
    }

    // LOGOUT both files, change both, COMMIT; `configure` may make the file system fail.
    Status commitBoth(os::FileSystem& over, const std::function<void()>& beforeCommit = {}) {
        PhysicalFileRegistry registry(over);
        PhysicalFile* a = nullptr;
        PhysicalFile* b = nullptr;
        EXPECT_TRUE(registry.acquire(kA, denyWrite(), false, a).ok());
        EXPECT_TRUE(registry.acquire(kB, denyWrite(), false, b).ok());
        TransactionList& transaction = registry.transactions();
        EXPECT_TRUE(transaction.logout(*a).ok());
        EXPECT_TRUE(transaction.logout(*b).ok());
        EXPECT_TRUE(applyChanges(*a, {{"new", "in a"}}).ok());
        EXPECT_TRUE(applyChanges(*b, {{"new", "in b"}}).ok());
        // The count is still the one that SetUp left behind, although both files have been changed
        // above.
        EXPECT_EQ(a->header().commitCounter, 2u) << "nothing is committed inside a transaction";
        if (beforeCommit) {
            beforeCommit();
        }
        // The status is returned, not asserted, since the fault tests expect failures as well. The
        // registry ends with this function, so what it held in memory cannot hide what reached the
        // files.
        return transaction.commit();
    }

    Model contents(const std::string& path) {
        // Goes to fs directly, past a fault armed in a wrapper around it. The file is opened for
        // writing and checked for soundness as well as read.
        PhysicalFileRegistry registry(fs);
        PhysicalFile* file = nullptr;
        EXPECT_TRUE(registry.acquire(path, denyWrite(), false, file).ok());
        Model model = readAll(*file);
        expectSoundFile(*file);
        return model;
    }

    // Removes the entry that a commit through the control file leaves in a data file. Without such
    // an entry nothing happens, so tests of either outcome can use it.
    static Model withoutMarker(Model model) {
        model.erase(std::string(1, '\xFF'));
        return model;
    }

    os::MemoryFileSystem fs;
};

TEST_F(TransactionTest, SeveralChangedFilesCommitTogetherThroughTheControlFile) {
    ASSERT_TRUE(commitBoth(fs).ok());
    const Model a = contents(kA);
    EXPECT_EQ(withoutMarker(a), (Model{{"old", kA}, {"new", "in a"}}));
    EXPECT_EQ(withoutMarker(contents(kB)), (Model{{"old", kB}, {"new", "in b"}}));
    // The marker: key 0xFF, the 4-byte id, the stored control file name, a zero byte.
    const auto marker = a.find(std::string(1, '\xFF'));
    ASSERT_NE(marker, a.end());
    // That is 4 + 15 + 1 = 20 bytes. The id is not compared, only the room it takes. The stored
    // name is not the path that the control file has in this file system.
    ASSERT_EQ(marker->second.size(), 4 + std::string("C:\\TRANSACT.TCF").size() + 1);
    EXPECT_EQ(marker->second.substr(4), std::string("C:\\TRANSACT.TCF") + '\0');
    // The control file exists and holds no id any more.
    ASSERT_TRUE(fs.exists(kControl));
    // The missing id is what makes the commit final: the interruption tests below show that files
    // go back while it is there and forward once it is gone.
    EXPECT_TRUE(contents(kControl).empty());
}

TEST_F(TransactionTest, OneChangedFileCommitsWithoutControlFileOrMarker) {
    PhysicalFileRegistry registry(fs);
    PhysicalFile* a = nullptr;
    PhysicalFile* b = nullptr;
    ASSERT_TRUE(registry.acquire(kA, denyWrite(), false, a).ok());
    ASSERT_TRUE(registry.acquire(kB, denyWrite(), false, b).ok());
    ASSERT_TRUE(registry.transactions().logout(*a).ok());
    ASSERT_TRUE(registry.transactions().logout(*b).ok());
    ASSERT_TRUE(applyChanges(*a, {{"new", "only a"}}).ok());
    // Both files are listed, but b has no changes and does not count, so this commit concerns one
    // file only.
    ASSERT_TRUE(registry.transactions().commit().ok());
    EXPECT_FALSE(fs.exists(kControl));
    // Compared without withoutMarker, so a marker written by mistake would fail the test.
    EXPECT_EQ(readAll(*a), (Model{{"old", kA}, {"new", "only a"}}));
    EXPECT_FALSE(a->inWriteMode()) << "the file leaves write mode";
    EXPECT_FALSE(registry.transactions().active());
}

TEST_F(TransactionTest, RollbackDropsTheChangesOfEveryListedFile) {
    PhysicalFileRegistry registry(fs);
    PhysicalFile* a = nullptr;
    ASSERT_TRUE(registry.acquire(kA, denyWrite(), false, a).ok());
    ASSERT_TRUE(registry.transactions().logout(*a).ok());
    // Puts one entry and deletes another, so the rollback has to take out the first and bring back
    // the second. Until then the process reads its own uncommitted changes.
    ASSERT_TRUE(applyChanges(*a, {{"new", "dropped"}}, {"old"}).ok());
    EXPECT_EQ(readAll(*a), (Model{{"new", "dropped"}}));
    ASSERT_TRUE(registry.transactions().rollback().ok());
    EXPECT_EQ(readAll(*a), (Model{{"old", kA}}));
}

// Flushes: step 1 commits the new control file (its first header, then flushes 2-5), step 2
// runs phase 1 in a and b (6-9), step 3 commits the control file again (10-13), step 4 runs
// phase 2 (14-17).
TEST_F(TransactionTest, InterruptedBeforeTheIdLeavesTheControlFileIsRolledBack) {
    os::FaultyFileSystem faulty(fs);
    // Flush 10 is the first of step 3: both data files have finished phase 1, but the control file
    // on disk still holds the id, so both must go back.
    faulty.stopAt(os::FaultyCall::kFlush, 10);
    EXPECT_FALSE(commitBoth(faulty).ok());
    fs.crash();
    EXPECT_EQ(withoutMarker(contents(kA)), (Model{{"old", kA}}));
    EXPECT_EQ(withoutMarker(contents(kB)), (Model{{"old", kB}}));
}

TEST_F(TransactionTest, InterruptedAfterTheIdLeftTheControlFileIsRolledForward) {
    os::FaultyFileSystem faulty(fs);
    // Flush 14 is the first of step 4. The control file has been committed without the id by then,
    // so the commit reports success although phase 2 was cut off, and opening the files completes
    // it.
    faulty.stopAt(os::FaultyCall::kFlush, 14);
    EXPECT_TRUE(commitBoth(faulty).ok()) << "the transaction is committed: phase 2 only follows";
    fs.crash();
    EXPECT_EQ(withoutMarker(contents(kA)), (Model{{"old", kA}, {"new", "in a"}}));
    EXPECT_EQ(withoutMarker(contents(kB)), (Model{{"old", kB}, {"new", "in b"}}));
}

TEST_F(TransactionTest, AFailureInPhaseOneRollsEveryFileBack) {
    os::FaultyFileSystem faulty(fs);
    // Step 2 takes two flushes for each file, 6 and 7 for a, 8 and 9 for b. So a is already
    // through phase 1 when b fails, and has to be taken back too. The error number 28 must come
    // out of commit unchanged.
    faulty.failCall(os::FaultyCall::kFlush, 8, 28); // phase 1 of the second data file
    EXPECT_EQ(commitBoth(faulty).error, 28);
    EXPECT_EQ(withoutMarker(contents(kA)), (Model{{"old", kA}}));
    EXPECT_EQ(withoutMarker(contents(kB)), (Model{{"old", kB}}));
}

TEST_F(TransactionTest, ANamedControlFileIsUsedAndStoredInTheMarker) {
    const std::string named = "/data/named.tcf";
    {
        PhysicalFileRegistry registry(fs);
        PhysicalFile* a = nullptr;
        PhysicalFile* b = nullptr;
        ASSERT_TRUE(registry.acquire(kA, denyWrite(), false, a).ok());
        ASSERT_TRUE(registry.acquire(kB, denyWrite(), false, b).ok());
        // Both files get the same name before they are listed, so one control file serves them
        // both.
        a->setControlFileName(named);
        b->setControlFileName(named);
        ASSERT_TRUE(registry.transactions().logout(*a).ok());
        ASSERT_TRUE(registry.transactions().logout(*b).ok());
        ASSERT_TRUE(applyChanges(*a, {{"new", "in a"}}).ok());
        ASSERT_TRUE(applyChanges(*b, {{"new", "in b"}}).ok());
        ASSERT_TRUE(registry.transactions().commit().ok());
    }
    EXPECT_TRUE(fs.exists(named));
    EXPECT_FALSE(fs.exists(kControl));
    const Model a = contents(kA);
    // This name is stored just as it was given, with a zero byte at the end.
    EXPECT_EQ(a.at(std::string(1, '\xFF')).substr(4), named + '\0');
}

TEST_F(TransactionTest, AListedFileThatIsClosedLeavesTheList) {
    PhysicalFileRegistry registry(fs);
    PhysicalFile* a = nullptr;
    PhysicalFile* b = nullptr;
    ASSERT_TRUE(registry.acquire(kA, denyWrite(), false, a).ok());
    ASSERT_TRUE(registry.acquire(kB, denyWrite(), false, b).ok());
    ASSERT_TRUE(registry.transactions().logout(*a).ok());
    ASSERT_TRUE(registry.transactions().logout(*b).ok());
    ASSERT_TRUE(applyChanges(*a, {{"new", "dropped"}}).ok());
    // Marked as damaged, a must not bring its change to disk when it is released; the last check
    // finds only the old entry there.
    a->markDamaged(Status::corrupt(1602));
    ASSERT_TRUE(registry.release(a).ok());
    // Closing a listed file takes it off the list but does not end the transaction, which goes on
    // with b.
    EXPECT_TRUE(registry.transactions().active());
    ASSERT_TRUE(applyChanges(*b, {{"new", "kept"}}).ok());
    ASSERT_TRUE(registry.transactions().commit().ok());
    EXPECT_FALSE(fs.exists(kControl)) << "one changed file left: no control file";
    EXPECT_EQ(readAll(*b), (Model{{"old", kB}, {"new", "kept"}}));
    ASSERT_TRUE(registry.release(b).ok());
    EXPECT_EQ(withoutMarker(contents(kA)), (Model{{"old", kA}}));
}

TEST_F(TransactionTest, MoreThan100ControlFilesAreRefused) {
    PhysicalFileRegistry registry(fs);
    std::vector<PhysicalFile*> files;
    Status last;
    for (int i = 0; i < 101; ++i) {
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(
            registry.acquire("/data/f" + std::to_string(i) + ".shv", denyWrite(), true, file).ok());
        // Each file names a control file of its own. The files 0 to 99 make 100 names and are
        // accepted; number 100 brings the 101st name and is refused.
        file->setControlFileName("/data/t" + std::to_string(i) + ".tcf");
        last = registry.transactions().logout(*file);
        if (i < 100) {
            ASSERT_TRUE(last.ok()) << i;
        }
    }
    EXPECT_EQ(last, Status::corrupt(status::kTooManyControlFiles));
    // The refusal does not end the transaction: the files listed before it can still be rolled
    // back.
    ASSERT_TRUE(registry.transactions().rollback().ok());
}

} // namespace
} // namespace shv::storage
