/*
 * Runs a PhysicalFile over an in-memory file system and checks both what a reader gets back and
 * what the stored bytes and header hold. A test acquires the file from a PhysicalFileRegistry,
 * changes it with applyChanges or between beginOperation and endOperation, and compares readAll
 * with a plain map. To see what was really stored, tests release the file, put a new registry in
 * place of the old one and acquire the path again; the file system object outlives that swap and
 * carries the contents over. The failure tests put a FaultyFileSystem between registry and memory,
 * which counts the calls and fails a chosen one.
 */
#include "FileTestSupport.h"
#include "storage/container/ByteOrder.h"
#include "storage/os/FaultyFileSystem.h"
#include "storage/tree/Locks.h"
#include "storage/tree/TreeStatus.h"

#include <random>

namespace shv::storage {
namespace {

using namespace testing;

class PhysicalFileTest : public ::testing::Test {
protected:
    // Creates the file if it is missing, as the third argument of acquire is true. A failed
    // acquire is just recorded, because a fatal ASSERT cannot be used in a function that returns a
    // value; the caller then goes on with null unless acquire set the pointer.
    PhysicalFile* open(const std::string& path = "/cat.shv", os::OpenMode mode = denyWrite()) {
        PhysicalFile* file = nullptr;
        const Status s = registry->acquire(path, mode, true, file);
        EXPECT_TRUE(s.ok()) << s.error << "/" << s.status;
        return file;
    }
    // Release the open file first and acquire it again afterwards: a PhysicalFile pointer belongs
    // to the registry that gave it out. The new registry shares nothing with the old one but fs,
    // so what a test reads next comes from the stored file.
    void reopenEngine() { registry = std::make_unique<PhysicalFileRegistry>(fs); }

    // Must stay declared before registry, whose initialiser uses it; members are destroyed in
    // reverse order, so it also outlives the registry.
    os::MemoryFileSystem fs;
    std::unique_ptr<PhysicalFileRegistry> registry = std::make_unique<PhysicalFileRegistry>(fs);
};

TEST_F(PhysicalFileTest, FirstCommitOfANewFileWritesPageZeroAtOffset512) {
    PhysicalFile* file = open();
    ASSERT_TRUE(applyChanges(*file, {{"a", "one"}}).ok());
    // Taken before the release below, so these values come from the commit and not from the close.
    const auto bytes = *fs.durableContents("/cat.shv");
    FileHeader header;
    ASSERT_TRUE(FileHeader::parse(std::span(bytes).first(512), header).ok());
    EXPECT_EQ(header.rootPage, 0);
    EXPECT_EQ(header.commitCounter, 2u) << "phase 1 and phase 2 each add one";
    EXPECT_EQ(header.logStart, 512u + 256u);
    // Start and end are equal: the log is empty again once the commit is done.
    EXPECT_EQ(header.logEnd, header.logStart);
    // Start and end form a half-open range of 256-byte units. Zone 1 is [0, 1) and holds page 0,
    // zone 0 is the empty range [0, 0), and the zones from 2 on are empty at [1, 1).
    for (std::size_t k = 0; k < format::kZoneCount; ++k) {
        EXPECT_EQ(header.zoneStart[k], k <= 1 ? 0u : 1u) << k;
        EXPECT_EQ(header.zoneEnd[k], k == 0 ? 0u : 1u) << k;
    }
    // Page 0 at offset 512: own address 512, a leaf with the empty entry and "aone".
    EXPECT_EQ(byteorder::loadLe32(bytes, 512), 512u);
    EXPECT_EQ(bytes[512 + 12], 0) << "level";
    EXPECT_EQ(byteorder::loadLe16(bytes, 512 + 10), 2u) << "entry count";
    ASSERT_TRUE(registry->release(file).ok());
    EXPECT_EQ(fs.contents("/cat.shv")->size(), 512u + 256u) << "close cuts to the logical end";
}

// Compares the file with a map after each of 60 random commits. The seed is fixed, so a failing
// round can be run again.
TEST_F(PhysicalFileTest, RandomChangesMatchAModelAcrossCommitsAndReopens) {
    PhysicalFile* file = open();
    Model model;
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        Model puts;
        std::vector<std::string> deletes;
        const int count = static_cast<int>(random() % 80) + 1;
        for (int i = 0; i < count; ++i) {
            const std::string key = numberedKey(static_cast<int>(random() % 2000));
            if (random() % 4 == 0) {
                // A key is deleted if the file has it and this round neither puts it nor deletes
                // it already, and a deleted key is not put again below. Puts and deletes therefore
                // never overlap, and the model comes out the same whichever is applied first.
                if (model.count(key) != 0 && puts.count(key) == 0 &&
                    std::find(deletes.begin(), deletes.end(), key) == deletes.end()) {
                    deletes.push_back(key);
                }
            } else if (std::find(deletes.begin(), deletes.end(), key) == deletes.end()) {
                puts[key] = std::string(random() % 400, static_cast<char>('a' + random() % 26));
            }
        }
        ASSERT_TRUE(applyChanges(*file, puts, deletes).ok()) << round;
        for (const auto& [k, v] : puts) {
            model[k] = v;
        }
        for (const std::string& k : deletes) {
            model.erase(k);
        }
        // True in rounds 9, 19 and so on up to 59, so the file is closed and reopened six times;
        // the comparison after it then reads through a new registry.
        if (round % 10 == 9) {
            expectSoundFile(*file);
            ASSERT_TRUE(registry->release(file).ok());
            reopenEngine();
            file = open();
        }
        ASSERT_EQ(readAll(*file), model) << round;
    }
    expectSoundFile(*file);
    const CheckReport report = checkFile(*file);
    // Makes sure the changes really spread over many pages; a tree of one or two would prove
    // little.
    EXPECT_GT(report.pages, 10u);
    // The one extra is the empty entry that the tree holds besides the stored keys, the same one
    // that makes the entry count 2 after a single put.
    EXPECT_EQ(report.entries, model.size() + 1);
}

TEST_F(PhysicalFileTest, WritesOutsideWriteModeAndIdentifiers) {
    PhysicalFile* file = open();
    // A reading operation: both the insert and the identifier must be refused, each with its own
    // status.
    ASSERT_TRUE(file->beginOperation(false).ok());
    EXPECT_EQ(file->tree().insert(entryOf("k", "v")), Status::corrupt(status::kInsertNotWriteMode));
    std::array<std::uint8_t, 4> id{};
    EXPECT_EQ(file->issueIdentifier(id), Status::corrupt(status::kIdentifierNotWriteMode));
    ASSERT_TRUE(file->endOperation().ok());

    ASSERT_TRUE(file->beginOperation(true).ok());
    ASSERT_TRUE(file->issueIdentifier(id).ok());
    // Identifiers are handed out with the high byte first, so 1 becomes 0, 0, 0, 1.
    EXPECT_EQ(id, (std::array<std::uint8_t, 4>{0, 0, 0, 1}));
    ASSERT_TRUE(file->issueIdentifier(id).ok());
    EXPECT_EQ(id, (std::array<std::uint8_t, 4>{0, 0, 0, 2}));
    ASSERT_TRUE(file->endOperation().ok());
    ASSERT_TRUE(registry->release(file).ok());
    reopenEngine();
    file = open();
    EXPECT_EQ(file->header().lastIdentifier, 2u) << "the counter is durable";

    ASSERT_TRUE(file->beginOperation(true).ok());
    // One below the last identifier. The next issue gives 0xFDFFFFFF, and the one after it must
    // fail rather than go on to 0xFE000000.
    ASSERT_TRUE(file->setLastIdentifier(0xFDFFFFFEu).ok());
    ASSERT_TRUE(file->issueIdentifier(id).ok());
    EXPECT_EQ(id, (std::array<std::uint8_t, 4>{0xFD, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(file->issueIdentifier(id), Status::corrupt(status::kIdentifiersExhausted));
    ASSERT_TRUE(file->endOperation().ok());
}

TEST_F(PhysicalFileTest, InvalidFilesAreRefusedWithError36AndLeftAlone) {
    // 100 bytes cannot hold the 512-byte header; the second file has the full length but no
    // signature.
    const std::vector<std::uint8_t> shortHeader(100, 0x74);
    std::vector<std::uint8_t> wrongSignature(512, 0);
    ASSERT_EQ(fs.setFile("/short.shv", shortHeader), 0);
    ASSERT_EQ(fs.setFile("/wrong.shv", wrongSignature), 0);
    for (const char* path : {"/short.shv", "/wrong.shv"}) {
        PhysicalFile* file = nullptr;
        EXPECT_EQ(registry->acquire(path, denyWrite(), false, file),
                  Status::failure(error::kInvalidDataFile));
        EXPECT_EQ(file, nullptr);
    }
    // Being refused must not change a file, as it may belong to something else.
    EXPECT_EQ(*fs.contents("/short.shv"), shortHeader);
    EXPECT_EQ(*fs.contents("/wrong.shv"), wrongSignature);
    PhysicalFile* file = nullptr;
    EXPECT_EQ(registry->acquire("/missing.shv", denyWrite(), false, file),
              Status::failure(error::kFileNotFound));
}

TEST_F(PhysicalFileTest, OneObjectPerPathCountedByUsers) {
    PhysicalFile* first = open("/cat.shv");
    // Another spelling of the same path must lead to the object already open, or two caches would
    // work on one file.
    PhysicalFile* second = open("/./cat.shv");
    EXPECT_EQ(first, second);
    EXPECT_EQ(registry->users("/cat.shv"), 2u);
    ASSERT_TRUE(registry->release(first).ok());
    EXPECT_EQ(registry->users("/cat.shv"), 1u);
    ASSERT_TRUE(registry->release(second).ok());
    EXPECT_EQ(registry->users("/cat.shv"), 0u);
    // The last release also closes the file in the file system.
    EXPECT_EQ(fs.openCount("/cat.shv"), 0u);
}

TEST_F(PhysicalFileTest, PageCacheTrimsCleanPagesOnly) {
    PhysicalFile* file = open();
    Model puts;
    for (int i = 0; i < 3000; ++i) {
        puts[numberedKey(i)] = std::string(200, 'x');
    }
    ASSERT_TRUE(applyChanges(*file, puts).ok());
    ASSERT_TRUE(registry->release(file).ok());
    // The new registry starts without cached pages, so the pages counted below were read from the
    // file and not left over from the commit.
    reopenEngine();
    file = open();
    EXPECT_EQ(readAll(*file).size(), puts.size());
    // Many single lookups: the clean pages stay below the upper limit.
    ASSERT_TRUE(file->beginOperation(false).ok());
    // 429 separate lookups, from key 0 to key 2996, spread over the whole tree.
    for (int i = 0; i < 3000; i += 7) {
        std::optional<Entry> found;
        ASSERT_TRUE(file->tree().find(bytesOf(numberedKey(i)), found).ok());
        ASSERT_TRUE(found);
    }
    (void)file->endOperation();
    // Clean pages are given up when the cache is trimmed, so the count may stand a little above
    // the limit in between; the 4 leaves room for that.
    EXPECT_LE(file->cachedPageCount(), PageCache::kAlwaysTrim + 4);
}

// The write error rule: the first failing write of a commit stops every later write and flush
// of it (none reaches the system), the commit reports that error and drops its changes, and the
// file stays as committed; the next operation reads the file again and a retry succeeds.
TEST_F(PhysicalFileTest, AFailedWriteSkipsTheRestOfTheCommitAndTheFileUntilItIsReopened) {
    os::FaultyFileSystem faulty(fs);
    auto faultyRegistry = std::make_unique<PhysicalFileRegistry>(faulty);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(faultyRegistry->acquire("/cat.shv", denyWrite(), true, file).ok());
    ASSERT_TRUE(applyChanges(*file, {{"a", "one"}}).ok());
    Model many;
    for (int i = 0; i < 300; ++i) {
        many[numberedKey(i)] = std::string(100, static_cast<char>('a' + i % 26));
    }
    constexpr int kNoSpace = 28;
    for (const auto kind : {os::FaultyCall::kWrite, os::FaultyCall::kFlush}) {
        SCOPED_TRACE(kind == os::FaultyCall::kWrite ? "a write fails" : "a flush fails");
        const std::size_t writes = faulty.calls(os::FaultyCall::kWrite);
        const std::size_t flushes = faulty.calls(os::FaultyCall::kFlush);
        // Calls are numbered from the start of the count, so the number made so far plus one is
        // the next call of this kind.
        faulty.failCall(kind, faulty.calls(kind) + 1, kNoSpace); // that one call only
        EXPECT_EQ(applyChanges(*file, many).error, kNoSpace);
        faulty.clearFaults();
        if (kind == os::FaultyCall::kWrite) {
            // The failed write is itself counted, so one more means that none followed it.
            EXPECT_EQ(faulty.calls(os::FaultyCall::kWrite), writes + 1) << "writes after it";
        }
        // The comparison adds 0 or 1: after a failed write no flush is tried, and a failed flush
        // is the last one.
        EXPECT_EQ(faulty.calls(os::FaultyCall::kFlush), flushes + (kind == os::FaultyCall::kFlush))
            << "flushes after it";
        EXPECT_EQ(readAll(*file), (Model{{"a", "one"}})) << "reading still works";

        // The fault is gone, yet the open file takes no more changes and writes nothing.
        EXPECT_EQ(applyChanges(*file, {{"b", "two"}}).error, kNoSpace);
        EXPECT_EQ(file->writeError(), kNoSpace);
        // Holds in both passes: when the flush fails, the one write is that made before the first
        // flush of the commit.
        EXPECT_EQ(faulty.calls(os::FaultyCall::kWrite), writes + 1);
        EXPECT_EQ(readAll(*file), (Model{{"a", "one"}}));

        // Closed and opened again, it works from the file as the last commit left it.
        ASSERT_TRUE(faultyRegistry->release(file).ok());
        faultyRegistry = std::make_unique<PhysicalFileRegistry>(faulty);
        ASSERT_TRUE(faultyRegistry->acquire("/cat.shv", denyWrite(), false, file).ok());
        EXPECT_EQ(file->writeError(), 0);
        EXPECT_EQ(readAll(*file), (Model{{"a", "one"}}));
    }
    // The same changes that failed twice now go through, as the file was reopened and no fault is
    // set.
    ASSERT_TRUE(applyChanges(*file, many).ok());
    many["a"] = "one";
    EXPECT_EQ(readAll(*file), many);
    ASSERT_TRUE(faultyRegistry->release(file).ok());
    // Read through the fixture's own registry, directly on fs, so neither the fault layer nor the
    // earlier cache takes part.
    PhysicalFile* again = open();
    EXPECT_EQ(readAll(*again), many);
    expectSoundFile(*again);
}

// A flush that fails at each point of the commit: the open file then refuses every change,
// also a second table's on the same path, until its last user lets go of it; the next open
// finds the file as it was (failure before the commit point, reported) or complete (after it,
// where the commit reports success).
TEST_F(PhysicalFileTest, AfterAFailedFlushTheFileIsAsItWasOrCompleteOnceReopened) {
    constexpr int kNoSpace = 28;
    // The flushes of a commit: log written, header pointed at it, pages home, log reset.
    for (std::size_t flush = 1; flush <= 4; ++flush) {
        SCOPED_TRACE("flush " + std::to_string(flush) + " of the commit fails");
        // The second flush is the commit point. If flush 1 or 2 fails, the old value "one" stays;
        // once the header durably points at the log, a failure of flush 3 or 4 can no longer undo
        // the commit.
        const bool complete = flush >= 3;
        os::MemoryFileSystem memory;
        os::FaultyFileSystem faulty(memory);
        auto engine = std::make_unique<PhysicalFileRegistry>(faulty);
        PhysicalFile* file = nullptr;
        PhysicalFile* second = nullptr;
        ASSERT_TRUE(engine->acquire("/cat.shv", denyWrite(), true, file).ok());
        ASSERT_TRUE(applyChanges(*file, {{"a", "one"}}).ok());
        ASSERT_TRUE(engine->acquire("/cat.shv", denyWrite(), false, second).ok());
        ASSERT_EQ(second, file) << "one physical file for both";

        faulty.failCall(os::FaultyCall::kFlush, faulty.calls(os::FaultyCall::kFlush) + flush,
                        kNoSpace);
        // For flushes 3 and 4 the commit reports success although the file keeps the error, so a
        // caller learns of it from writeError or from the next change.
        EXPECT_EQ(applyChanges(*file, {{"a", "two"}}).error, complete ? 0 : kNoSpace);
        EXPECT_EQ(file->writeError(), kNoSpace);
        faulty.clearFaults();
        const Model after{{"a", complete ? "two" : "one"}};
        EXPECT_EQ(readAll(*file), after);
        EXPECT_EQ(applyChanges(*file, {{"b", "three"}}).error, kNoSpace);

        // One user letting go does not close it: the other still gets the error.
        ASSERT_TRUE(engine->release(file).ok());
        EXPECT_EQ(applyChanges(*second, {{"b", "three"}}).error, kNoSpace);
        (void)engine->release(second);

        engine = std::make_unique<PhysicalFileRegistry>(faulty);
        ASSERT_TRUE(engine->acquire("/cat.shv", denyWrite(), false, file).ok());
        EXPECT_EQ(readAll(*file), after);
        ASSERT_TRUE(applyChanges(*file, {{"b", "three"}}).ok());
        Model expected = after;
        expected["b"] = "three";
        EXPECT_EQ(readAll(*file), expected);
        expectSoundFile(*file);
    }
}

TEST_F(PhysicalFileTest, ADamagedFileRefusesWorkAndCloseDropsItsChanges) {
    PhysicalFile* file = open("/cat.shv", denyNone());
    ASSERT_TRUE(applyChanges(*file, {{"kept", "1"}}).ok());
    ASSERT_TRUE(file->beginOperation(true).ok());
    // Left uncommitted on purpose: the operation is never ended, so the release has to drop this
    // entry.
    ASSERT_TRUE(file->tree().insert(entryOf("lost", "2")).ok());
    const Status damage = Status::corrupt(1602);
    file->markDamaged(damage);
    file->markDamaged(Status::corrupt(522)); // the first failure is the one reported
    EXPECT_EQ(file->damage(), damage);
    EXPECT_EQ(file->beginOperation(false), damage);
    std::optional<Entry> found;
    EXPECT_EQ(file->tree().find(bytesOf("kept"), found).status, 1602);
    ASSERT_TRUE(registry->release(file).ok());

    // The uncommitted insert is gone and no lock byte stays taken.
    std::unique_ptr<os::OsFile> raw;
    // A separate handle, so taking the locks succeeds only if the released file gave up its own.
    ASSERT_EQ(fs.open("/cat.shv", readOnlyShared(), raw), 0);
    EXPECT_EQ(raw->tryLock(locks::kWriterByte, 1), 0);
    EXPECT_EQ(raw->tryLock(locks::kAllReadersOffset, locks::kAllReadersLength), 0);
    raw.reset();
    reopenEngine();
    file = open();
    EXPECT_EQ(readAll(*file), (Model{{"kept", "1"}}));
}

TEST_F(PhysicalFileTest, CloseCutsTheFileToItsLogicalEndExceptInATransaction) {
    PhysicalFile* file = open();
    Model puts;
    for (int i = 0; i < 200; ++i) {
        puts[numberedKey(i)] = std::string(100, 'x');
    }
    ASSERT_TRUE(applyChanges(*file, puts).ok());
    const std::uint64_t logicalEnd = file->committedHeader().logicalEnd();
    EXPECT_GT(fs.contents("/cat.shv")->size(), logicalEnd) << "the log lies beyond the end";
    ASSERT_TRUE(registry->transactions().logout(*file).ok());
    // Success does not mean that the file was cut: while the transaction is open the call leaves
    // the length alone.
    ASSERT_TRUE(file->setLengthToLogicalEnd().ok());
    EXPECT_GT(fs.contents("/cat.shv")->size(), logicalEnd) << "not while a transaction is open";
    ASSERT_TRUE(registry->transactions().commit().ok());
    ASSERT_TRUE(registry->release(file).ok());
    EXPECT_EQ(fs.contents("/cat.shv")->size(), logicalEnd);
}

TEST_F(PhysicalFileTest, ACommitByAnotherProcessDropsTheCachedPages) {
    PhysicalFile* writer = open("/cat.shv", denyNone());
    ASSERT_TRUE(applyChanges(*writer, {{"a", "1"}, {"b", "2"}}).ok());
    // A second engine on the same file system stands for a second process.
    PhysicalFileRegistry other(fs);
    PhysicalFile* reader = nullptr;
    ASSERT_TRUE(other.acquire("/cat.shv", readOnlyShared(), false, reader).ok());
    EXPECT_EQ(readAll(*reader), (Model{{"a", "1"}, {"b", "2"}}));
    // Without cached pages the next read would prove nothing, as there would be no stale page to
    // drop.
    EXPECT_GT(reader->cachedPageCount(), 0u);
    ASSERT_TRUE(applyChanges(*writer, {{"a", "changed"}}, {"b"}).ok());
    EXPECT_EQ(readAll(*reader), (Model{{"a", "changed"}}));
    EXPECT_EQ(reader->header().commitCounter, writer->header().commitCounter);
    ASSERT_TRUE(other.release(reader).ok());
}

TEST_F(PhysicalFileTest, ALaterUserCannotGainWriteAccess) {
    PhysicalFile* reader = open("/cat.shv", denyWrite());
    ASSERT_TRUE(registry->release(reader).ok());
    PhysicalFile* file = nullptr;
    const Status opened = registry->acquire("/cat.shv", readOnlyShared(), false, file);
    ASSERT_TRUE(opened.ok()) << opened.error << "/" << opened.status;
    PhysicalFile* writer = nullptr;
    // A path has one shared object, which keeps the access it was first opened with; a later user
    // asking for more is refused rather than given a file that cannot write.
    EXPECT_EQ(registry->acquire("/cat.shv", denyWrite(), false, writer),
              Status::failure(error::kAccessDenied));
    EXPECT_EQ(file->beginOperation(true), Status::failure(error::kAccessDenied));
}

} // namespace
} // namespace shv::storage
