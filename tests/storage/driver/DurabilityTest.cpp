#include "DriverFixture.h"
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

TEST(FaultyDriverTest, FailedCommitReportsTheErrorAndKeepsTheCommittedState) {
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

    // Not damaged: the table goes on, without the row whose commit failed.
    std::uint32_t count = 0;
    ASSERT_EQ(files.records(t.file, kFileOrder, count).error, 0);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(files.records(t.file, kNameKey, count).error, 0);
    EXPECT_EQ(count, 1u);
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

TEST(FaultyDriverTest, AFailedCommitEndsTheTransaction) {
    os::MemoryFileSystem memory;
    os::FaultyFileSystem faulty(memory);
    StorageSession session(faulty);
    FileInterface& files = session.files();
    Table t("people.shv");
    ASSERT_EQ(files.create(t.file).error, 0);
    ASSERT_EQ(files.open(t.file, kCatalogueMode).error, 0);
    DeclaredFile* const tables[] = {&t.file};
    ASSERT_EQ(files.logout(1, tables).error, 0);
    t.person("Ann", "Oslo", 30);
    ASSERT_EQ(files.add(t.file).error, 0);
    constexpr int kNoSpace = 28;
    faulty.failFrom(os::FaultyCall::kWrite, faulty.calls(os::FaultyCall::kWrite) + 1, kNoSpace);
    EXPECT_EQ(files.commit().error, kNoSpace);
    faulty.clearFaults();

    // The changes are dropped and the table is out of the transaction: a new one can begin,
    // and the table closes.
    EXPECT_FALSE(files.transactionActive());
    EXPECT_FALSE(t.file.state.has(statebit::kTransaction));
    ASSERT_EQ(files.logout(1, tables).error, 0);
    ASSERT_EQ(files.commit().error, 0);
    std::uint32_t count = 9;
    ASSERT_EQ(files.records(t.file, kFileOrder, count).error, 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(files.close(t.file).error, 0);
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
