/*
 * Tests how a file is read and repaired when its last commit was interrupted with a complete log
 * on disk. The fixture makes one full commit, stops a second one at a chosen flush and crashes the
 * file system, which leaves the durable bytes in crashed and the two possible contents in before
 * and after. The tests open that state for reading and for writing, with the log whole or spoiled,
 * and expect after while the log is valid and before when it is not.
 */
#include "FileTestSupport.h"
#include "storage/container/ByteOrder.h"

namespace shv::storage {
namespace {

using namespace testing;

const std::string kPath = "/cat.shv";

// A file whose last commit stopped after phase 1: offset 0 points at a complete log.
class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            PhysicalFileRegistry registry(fs);
            PhysicalFile* file = nullptr;
            ASSERT_TRUE(registry.acquire(kPath, denyWrite(), true, file).ok());
            for (int i = 0; i < 200; ++i) {
                before[numberedKey(i)] = std::string(50, 'b');
            }
            ASSERT_TRUE(applyChanges(*file, before).ok());
            ASSERT_TRUE(registry.release(file).ok());
        }
        after = before;
        Model change;
        // Every third entry grows from 50 to 70 bytes: keys 0, 3, ... 198, which is 67 of the 200.
        // The rest stay as they are, so after holds both logged changes and untouched entries.
        for (int i = 0; i < 200; i += 3) {
            change[numberedKey(i)] = std::string(70, 'a');
            after[numberedKey(i)] = change[numberedKey(i)];
        }
        os::FaultyFileSystem faulty(fs);
        {
            PhysicalFileRegistry registry(faulty);
            PhysicalFile* file = nullptr;
            ASSERT_TRUE(registry.acquire(kPath, denyWrite(), false, file).ok());
            // Counting starts anew here, so that flushes made while opening the file do not shift
            // the one to stop at.
            faulty.resetCounters();
            faulty.stopAt(os::FaultyCall::kFlush, 3); // phase 2's first flush
            // Past the commit point: the changes are durable, the commit took place.
            EXPECT_TRUE(applyChanges(*file, change).ok());
        }
        fs.crash();
        crashed = *fs.durableContents(kPath);
        ASSERT_TRUE(FileHeader::parse(std::span(crashed).first(512), diskHeader).ok());
        // Guards the premise of the tests: had the commit stopped elsewhere, no log would be
        // pending and there would be nothing to recover.
        ASSERT_TRUE(diskHeader.logPending());
    }

    // Parses the durable bytes instead of asking an open file for its header, so a repair that was
    // not flushed would show.
    FileHeader headerNow() {
        FileHeader header;
        const std::vector<std::uint8_t> bytes = *fs.durableContents(kPath);
        EXPECT_TRUE(FileHeader::parse(std::span(bytes).first(512), header).ok());
        return header;
    }

    os::MemoryFileSystem fs;
    Model before;
    Model after;
    std::vector<std::uint8_t> crashed;
    FileHeader diskHeader;
};

TEST_F(RecoveryTest, AReaderSeesTheCommittedStateThroughTheLogWithoutWriting) {
    PhysicalFileRegistry registry(fs);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire(kPath, readOnlyShared(), false, file).ok());
    EXPECT_TRUE(file->logMapActive());
    EXPECT_EQ(readAll(*file), after);
    expectSoundFile(*file);
    ASSERT_TRUE(registry.release(file).ok());
    EXPECT_EQ(*fs.contents(kPath), crashed) << "a reader writes nothing";
}

TEST_F(RecoveryTest, TheNextWriterRollsForward) {
    PhysicalFileRegistry registry(fs);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire(kPath, denyWrite(), false, file).ok());
    EXPECT_EQ(readAll(*file), after) << "read through the log before the repair";
    // A writing operation that puts nothing is enough to bring about the repair.
    ASSERT_TRUE(file->beginOperation(true).ok());
    ASSERT_TRUE(file->refresh().ok());
    ASSERT_TRUE(file->endOperation().ok());
    EXPECT_FALSE(file->logMapActive());
    const FileHeader header = headerNow();
    EXPECT_FALSE(header.logPending());
    // The logged header carried the phase-1 count; the repair adds one.
    EXPECT_EQ(header.commitCounter, diskHeader.commitCounter + 2);
    EXPECT_EQ(readAll(*file), after);
    expectSoundFile(*file);
    ASSERT_TRUE(applyChanges(*file, {{"zzz", "later"}}).ok());
    ASSERT_TRUE(registry.release(file).ok());
    PhysicalFileRegistry again(fs);
    ASSERT_TRUE(again.acquire(kPath, denyWrite(), false, file).ok());
    Model later = after;
    later["zzz"] = "later";
    EXPECT_EQ(readAll(*file), later);
}

TEST_F(RecoveryTest, AReadingOperationTurningIntoAWriteRepairsFirst) {
    PhysicalFileRegistry registry(fs);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire(kPath, denyWrite(), false, file).ok());
    ASSERT_TRUE(file->beginOperation(false).ok());
    std::optional<Entry> found;
    ASSERT_TRUE(file->tree().find(bytesOf(numberedKey(3)), found).ok());
    ASSERT_TRUE(found);
    EXPECT_EQ(valueText(*found), after.at(numberedKey(3)));
    // The reading operation is still open here. The second begin turns it into a writing one, and
    // the single endOperation below ends it. Had the put started from the state before the repair,
    // the changes in after would be missing from the result.
    ASSERT_TRUE(file->beginOperation(true).ok());
    ASSERT_TRUE(file->tree().put(entryOf("new", "entry")).ok());
    ASSERT_TRUE(file->endOperation().ok());
    Model expected = after;
    expected["new"] = "entry";
    EXPECT_EQ(readAll(*file), expected);
    expectSoundFile(*file);
}

TEST_F(RecoveryTest, DamagedLogsAreRolledBack) {
    // Where the logged header is, and an item to spoil.
    const std::size_t logEnd = diskHeader.logEnd;
    // The logged header fills the last 512 bytes of the log: with a log end of 8192 it would start
    // at 7680.
    const std::size_t loggedHeaderAt = logEnd - 512;
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
    };
    const Case cases[] = {
        {"log ends short", [&](auto& bytes) { bytes.resize(loggedHeaderAt + 256); }},
        {"no logged header",
         [&](auto& bytes) { byteorder::storeLe32(bytes, loggedHeaderAt, 0x12345600); }},
        {"first item of stored size 0",
         [&](auto& bytes) { byteorder::storeLe16(bytes, diskHeader.logStart + 4, 0); }},
        {"logged header without signature", [&](auto& bytes) { bytes[loggedHeaderAt + 14] = 0; }},
        // Every item is whole on disk, but the last one runs past the log end that the header
        // names: the walk does not end exactly there, so the log is not this commit's.
        {"log end inside the last item",
         [&](auto& bytes) {
             byteorder::storeLe32(bytes, 10, static_cast<std::uint32_t>(logEnd - 256));
         }},
    };
    for (const Case& c : cases) {
        // Each case spoils a new copy, because the writer of the case before has repaired the
        // file.
        std::vector<std::uint8_t> bytes = crashed;
        c.spoil(bytes);
        ASSERT_EQ(fs.setFile(kPath, bytes), 0);
        // The reader comes first, while the spoiled log is still pending; after the writer it
        // would find a repaired file and test nothing.
        for (os::OpenMode mode : {readOnlyShared(), denyWrite()}) {
            PhysicalFileRegistry registry(fs);
            PhysicalFile* file = nullptr;
            ASSERT_TRUE(registry.acquire(kPath, mode, false, file).ok()) << c.name;
            EXPECT_EQ(readAll(*file), before) << c.name;
            if (mode.writable()) {
                ASSERT_TRUE(file->beginOperation(true).ok());
                ASSERT_TRUE(file->refresh().ok());
                ASSERT_TRUE(file->endOperation().ok());
                const FileHeader header = headerNow();
                EXPECT_FALSE(header.logPending()) << c.name;
                // One more than on disk, where rolling forward gives two more: from 5, a rollback
                // ends at 6 and a roll forward at 7. The count in the logged header is not taken
                // over.
                EXPECT_EQ(header.commitCounter, diskHeader.commitCounter + 1) << c.name;
                expectSoundFile(*file);
            }
            ASSERT_TRUE(registry.release(file).ok());
        }
    }
}

} // namespace
} // namespace shv::storage
