// A write or flush that fails after the commit point (the pages written home, the header
// reset, their flushes) fails no commit: the changes are durable by then. The operation
// reports success, the open file reads the new rows and takes no more changes until it is
// closed, and once reopened the file holds each new row exactly once and checks clean.
#include "DriverFixture.h"
#include "storage/check/TableChecker.h"
#include "storage/os/FaultyFileSystem.h"
#include "storage/tree/IntegrityChecker.h"

namespace shv::storage::test {
namespace {

using Form = SetRequest::Form;

constexpr int kNoSpace = 28;

// The people table holding Ann on a file system that fails the calls a test chooses.
struct FaultyDisk {
    FaultyDisk() {
        EXPECT_EQ(files().create(table.file).error, 0);
        EXPECT_EQ(files().open(table.file, kCatalogueMode).error, 0);
        table.person("Ann", "Oslo", 30);
        EXPECT_EQ(files().add(table.file).error, 0);
    }

    FileInterface& files() { return session->files(); }
    std::size_t calls(os::FaultyCall kind) const { return faulty.calls(kind); }

    // The change under test: Bob added on his own, or Bob and Cyd in one transaction.
    Status change(bool transaction) {
        if (!transaction) {
            table.person("Bob", "Rome", 40);
            return files().add(table.file);
        }
        DeclaredFile* const tables[] = {&table.file};
        EXPECT_EQ(files().logout(1, tables).error, 0);
        table.person("Bob", "Rome", 40);
        EXPECT_EQ(files().add(table.file).error, 0);
        table.person("Cyd", "Pisa", 50);
        EXPECT_EQ(files().add(table.file).error, 0);
        return files().commit();
    }

    // Every row's name in file order (a row stored twice shows twice).
    std::vector<std::string> names() {
        std::vector<std::string> found;
        EXPECT_EQ(files().set(table.file, {Form::File}).error, 0);
        while (files().next(table.file).ok()) {
            found.push_back(table.name());
        }
        return found;
    }

    os::MemoryFileSystem memory;
    os::FaultyFileSystem faulty{memory};
    std::unique_ptr<StorageSession> session = std::make_unique<StorageSession>(faulty);
    Table table{"people.shv"};
};

// The writes and flushes of the change, and how many of them come before its commit point
// (the flush after the header is pointed at the log, the third flush from the end).
struct CommitCalls {
    std::size_t writes = 0, flushes = 0, phaseOneWrites = 0;
};

CommitCalls countCalls(bool transaction) {
    CommitCalls counted;
    {
        FaultyDisk disk;
        const std::size_t writes = disk.calls(os::FaultyCall::kWrite);
        const std::size_t flushes = disk.calls(os::FaultyCall::kFlush);
        EXPECT_EQ(disk.change(transaction).error, 0);
        counted.writes = disk.calls(os::FaultyCall::kWrite) - writes;
        counted.flushes = disk.calls(os::FaultyCall::kFlush) - flushes;
    }
    FaultyDisk disk;
    const std::size_t writes = disk.calls(os::FaultyCall::kWrite);
    disk.faulty.stopAt(os::FaultyCall::kFlush,
                       disk.calls(os::FaultyCall::kFlush) + counted.flushes - 2);
    (void)disk.change(transaction);
    counted.phaseOneWrites = disk.calls(os::FaultyCall::kWrite) - writes;
    return counted;
}

struct Fault {
    os::FaultyCall kind;
    std::size_t number; // of the change's calls of that kind
};

TEST(LateCommitFaultTest, AFaultAfterTheCommitPointCommitsAndStopsChangesUntilReopened) {
    for (const bool transaction : {false, true}) {
        const CommitCalls counted = countCalls(transaction);
        ASSERT_GE(counted.flushes, 4u);
        ASSERT_LT(counted.phaseOneWrites, counted.writes);
        // Every write and flush of phase 2.
        std::vector<Fault> faults;
        for (std::size_t n = counted.phaseOneWrites + 1; n <= counted.writes; ++n) {
            faults.push_back({os::FaultyCall::kWrite, n});
        }
        faults.push_back({os::FaultyCall::kFlush, counted.flushes - 1});
        faults.push_back({os::FaultyCall::kFlush, counted.flushes});
        const std::vector<std::string> committed =
            transaction ? std::vector<std::string>{"Ann", "Bob", "Cyd"}
                        : std::vector<std::string>{"Ann", "Bob"};
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(transaction ? "a transaction's commit, " : "an add, ") +
                         (fault.kind == os::FaultyCall::kWrite ? "write " : "flush ") +
                         std::to_string(fault.number) + " fails");
            FaultyDisk disk;
            FileInterface& files = disk.files();
            EXPECT_FALSE(files.writesStopped(disk.table.file));
            disk.faulty.failCall(fault.kind, disk.calls(fault.kind) + fault.number, kNoSpace);
            EXPECT_EQ(disk.change(transaction).error, 0) << "the changes are durable";
            EXPECT_EQ(files.lastError().ERRORCODE(), 0);
            EXPECT_FALSE(files.transactionActive());
            disk.faulty.clearFaults(); // the disk has room again

            // The open file reads the committed rows but takes no more changes.
            EXPECT_TRUE(files.writesStopped(disk.table.file));
            EXPECT_EQ(disk.names(), committed);
            const std::size_t writes = disk.calls(os::FaultyCall::kWrite);
            disk.table.person("Dee", "Bonn", 60);
            EXPECT_EQ(files.add(disk.table.file).error, kNoSpace);
            EXPECT_EQ(disk.calls(os::FaultyCall::kWrite), writes) << "nothing is written";
            EXPECT_EQ(disk.names(), committed);

            // Closed and opened again: the rows are there once, and changes work again.
            ASSERT_EQ(files.close(disk.table.file).error, 0);
            ASSERT_EQ(files.open(disk.table.file, kCatalogueMode).error, 0);
            EXPECT_FALSE(files.writesStopped(disk.table.file));
            EXPECT_EQ(disk.names(), committed);
            disk.table.person("Dee", "Bonn", 60);
            ASSERT_EQ(files.add(disk.table.file).error, 0);
            ASSERT_EQ(files.close(disk.table.file).error, 0);

            PhysicalFile* physical = nullptr;
            ASSERT_EQ(
                disk.session->registry()
                    .acquire("people.shv",
                             os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyNone),
                             false, physical)
                    .error,
                0);
            const CheckReport tree = checkFile(*physical);
            for (const std::string& problem : tree.problems) {
                ADD_FAILURE() << problem;
            }
            const TableCheckReport tables = checkTables(*physical);
            for (const std::string& problem : tables.problems) {
                ADD_FAILURE() << problem;
            }
            EXPECT_EQ(tables.rows(), committed.size() + 1);
            ASSERT_EQ(disk.session->registry().release(physical).error, 0);
        }
    }
}

// A healthy table's writes are not stopped; a closed one has no file to ask.
TEST(LateCommitFaultTest, WritesStoppedOnlyAfterAFailedWrite) {
    FaultyDisk disk;
    EXPECT_FALSE(disk.files().writesStopped(disk.table.file));
    disk.faulty.failFrom(os::FaultyCall::kWrite, disk.calls(os::FaultyCall::kWrite) + 1, kNoSpace);
    EXPECT_EQ(disk.change(false).error, kNoSpace);
    EXPECT_TRUE(disk.files().writesStopped(disk.table.file));
    EXPECT_EQ(disk.files().lastError().ERRORCODE(), kNoSpace) << "the query leaves it";
    ASSERT_EQ(disk.files().close(disk.table.file).error, 0);
    EXPECT_FALSE(disk.files().writesStopped(disk.table.file));
}

} // namespace
} // namespace shv::storage::test
