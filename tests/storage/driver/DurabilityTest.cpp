#include "DriverFixture.h"
#include "storage/container/FileHeader.h"
#include "storage/os/FaultyFileSystem.h"

namespace shv::storage::test {
namespace {

using Form = SetRequest::Form;

TEST_F(DriverTest, CreatedTableAndCommittedRowsSurviveACrash) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    fs.crash(); // the process is gone without CLOSE
    session = std::make_unique<StorageSession>(fs);
    Table again("people.shv");
    ASSERT_EQ(files().open(again.file, kCatalogueMode).error, 0);
    EXPECT_EQ(walk(again, {Form::KeyOrder, kNameKey}), (std::vector<std::string>{"Ann"}));
}

TEST(FaultyDriverTest, FailedCommitReportsTheErrorKeepsTheCommittedStateAndStopsChanges) {
    os::MemoryFileSystem memory;
    os::FaultyFileSystem faulty(memory);
    StorageSession session(faulty);
    FileInterface& files = session.files();
    Table t("people.shv");
    ASSERT_EQ(files.create(t.file).error, 0);
    ASSERT_EQ(files.open(t.file, kCatalogueMode).error, 0);
    t.person("Ann", "Oslo", 30);
    ASSERT_EQ(files.add(t.file).error, 0);

    constexpr int kNoSpace = 28;
    faulty.failFrom(os::FaultyCall::kWrite, faulty.calls(os::FaultyCall::kWrite) + 1, kNoSpace);
    t.person("Bob", "Rome", 40);
    EXPECT_EQ(files.add(t.file).error, kNoSpace);
    EXPECT_EQ(files.lastError().ERRORCODE(), kNoSpace);
    faulty.clearFaults();

    // Not damaged: the table reads on, without the row whose commit failed.
    std::uint32_t count = 0;
    ASSERT_EQ(files.records(t.file, kFileOrder, count).error, 0);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(files.records(t.file, kNameKey, count).error, 0);
    EXPECT_EQ(count, 1u);
    // But it takes no more changes, though the disk has room again, until it is reopened.
    const std::size_t writes = faulty.calls(os::FaultyCall::kWrite);
    t.person("Cid", "Oslo", 20);
    EXPECT_EQ(files.add(t.file).error, kNoSpace);
    EXPECT_EQ(faulty.calls(os::FaultyCall::kWrite), writes) << "nothing is written";
    ASSERT_EQ(files.records(t.file, kFileOrder, count).error, 0);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(files.close(t.file).error, 0);
    ASSERT_EQ(files.open(t.file, kCatalogueMode).error, 0);
    t.person("Cid", "Oslo", 20);
    ASSERT_EQ(files.add(t.file).error, 0);
    ASSERT_EQ(files.close(t.file).error, 0);
    ASSERT_EQ(files.open(t.file, kCatalogueMode).error, 0);
    ASSERT_EQ(files.set(t.file, {Form::KeyOrder, kNameKey}).error, 0);
    std::vector<std::string> names;
    while (files.next(t.file).ok()) {
        names.push_back(t.name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Cid"}));
}

// A disk that fills up in the middle of a commit: the writes before the failing one have
// appended bytes beyond the logical end. Closing the table gives them back, whichever write
// found the disk full, and the file keeps exactly the rows committed before.
TEST(FaultyDriverTest, CloseAfterACommitFailedOnAFullDiskCutsTheFileToItsLogicalEnd) {
    constexpr int kNoSpace = 28;
    std::size_t commitWrites = 0;
    for (std::size_t failing = 1; commitWrites == 0 || failing <= commitWrites; ++failing) {
        SCOPED_TRACE("write " + std::to_string(failing) + " of the commit fails");
        os::MemoryFileSystem memory;
        os::FaultyFileSystem faulty(memory);
        auto session = std::make_unique<StorageSession>(faulty);
        FileInterface& files = session->files();
        Table t("people.shv");
        ASSERT_EQ(files.create(t.file).error, 0);
        ASSERT_EQ(files.open(t.file, kCatalogueMode).error, 0);
        t.person("Ann", "Oslo", 30);
        ASSERT_EQ(files.add(t.file).error, 0);

        // Enough new rows that the commit appends pages at the end of the file.
        DeclaredFile* const tables[] = {&t.file};
        ASSERT_EQ(files.logout(1, tables).error, 0);
        for (int i = 0; i < 60; ++i) {
            t.person("Person " + std::to_string(i), "City", i);
            ASSERT_EQ(files.add(t.file).error, 0);
        }
        const std::size_t writesBefore = faulty.calls(os::FaultyCall::kWrite);
        if (commitWrites == 0) {
            // The first round only counts the writes of a commit that succeeds.
            ASSERT_EQ(files.commit().error, 0);
            commitWrites = faulty.calls(os::FaultyCall::kWrite) - writesBefore;
            ASSERT_GT(commitWrites, 2u);
            failing = 0;
            continue;
        }
        faulty.failFrom(os::FaultyCall::kWrite, writesBefore + failing, kNoSpace);
        const Status committed = files.commit();
        if (committed.ok()) {
            // A write of phase 2: past the commit point the commit has taken place
            // (LateCommitFaultTest.cpp follows that case).
            continue;
        }
        EXPECT_EQ(committed.error, kNoSpace);
        // The transaction stays until the program rolls it back; then the table closes.
        EXPECT_EQ(files.close(t.file).error, error::kLogoutAlreadyActive);
        EXPECT_EQ(files.rollback().error, 0);
        const Status closed = files.close(t.file);
        session.reset();

        const std::vector<std::uint8_t> after = *memory.contents("/people.shv");
        FileHeader header;
        ASSERT_EQ(FileHeader::parse(std::span(after).first(format::kHeaderSize), header).error, 0);
        std::uint32_t rows = 1;
        if (header.logPending()) {
            // The disk filled up after the commit point: the log beyond the logical end holds
            // the new state and must stay until a writer with room repairs the file.
            EXPECT_GE(after.size(), header.logEnd);
            rows = 61;
        } else {
            // Before it: the disk is still full, yet the bytes the failed commit appended are
            // given back and the rows committed before are all there.
            EXPECT_EQ(closed.error, 0);
            EXPECT_EQ(after.size(), header.logicalEnd());
        }
        faulty.clearFaults();
        StorageSession again(faulty);
        Table reopened("people.shv");
        ASSERT_EQ(again.files().open(reopened.file, kCatalogueMode).error, 0);
        std::uint32_t count = 0;
        ASSERT_EQ(again.files().records(reopened.file, kFileOrder, count).error, 0);
        EXPECT_EQ(count, rows);
        ASSERT_EQ(again.files().close(reopened.file).error, 0);
    }
}

TEST_F(DriverTest, TableLockGivesExclusiveAccessUntilUnlocked) {
    Table t("people.shv");
    createAndOpen(t, kDenyNoneMode);
    EXPECT_EQ(files().empty(t.file).error, error::kExclusiveAccessRequired);
    ASSERT_EQ(files().lock(t.file).error, 0);
    EXPECT_EQ(files().lock(t.file).error, 0); // already locked: skipped
    EXPECT_EQ(files().empty(t.file).error, 0);
    ASSERT_EQ(files().unlock(t.file).error, 0);
    EXPECT_EQ(files().empty(t.file).error, error::kExclusiveAccessRequired);
}

} // namespace
} // namespace shv::storage::test
