/*
 * Follows records from the record buffer to the bytes of the file: how fields are quoted, when
 * data leaves the write buffer and what remains after a failed write. setMixed fills the record,
 * append adds it at the end, and contents shows what has arrived in the file. With QUICKSCAN on,
 * the default for a deny-write open, appended data can wait in the buffer until a flush, a close,
 * a full buffer or a new buffer size writes it out. The failure tests put a FaultyFileSystem in
 * between and reset its counters just before the call that is to fail.
 */
#include "CsvFileFixture.h"
#include "storage/os/FaultyFileSystem.h"

namespace shv::exchange::test {
namespace {

using CsvFileWriting = CsvFileFixture;
using storage::os::FaultyCall;
using storage::os::FaultyFileSystem;

TEST_F(CsvFileWriting, RecordsWrittenWithTheDefaultsReadBackAsWritten) {
    auto file = declare();
    ASSERT_TRUE(file->create().ok());
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    setMixed("a,b", 1, "0001250", 7, "\"q\"");
    ASSERT_TRUE(file->append().ok());
    // Trailing blanks are dropped on writing and come back as padding on reading. The blank note
    // is therefore written as an empty quoted text, and " x " keeps its leading blank only.
    setMixed("x\r\ny \"z\"", -2, "0000005", 0, "  ");
    ASSERT_TRUE(file->add().ok());
    setMixed(" x ", 0);
    ASSERT_TRUE(file->append().ok());
    ASSERT_TRUE(file->close().ok());
    EXPECT_EQ(contents(), "\"a,b\",1,12.50,7,\"\"\"q\"\"\"\r\n"
                          "\"x\r\ny \"\"z\"\"\",-2,0.05,0,\"\"\r\n"
                          "\" x\",0,0.00,0,\"\"\r\n");

    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    ASSERT_TRUE(file->set().ok());
    ASSERT_TRUE(file->next().ok());
    EXPECT_EQ(text(), "a,b       ");
    EXPECT_EQ(slice(record, 19, 5), "\"q\"  ");
    ASSERT_TRUE(file->next().ok());
    EXPECT_EQ(text(), "x\r\ny \"z\"  ");
    EXPECT_EQ(count(), -2);
    ASSERT_TRUE(file->next().ok());
    EXPECT_EQ(text(), " x        ");
    EXPECT_EQ(file->next().error, error::kRecordNotAvailable);
}

TEST_F(CsvFileWriting, AnAppendedRecordBecomesTheCurrentRecord) {
    putFile("\"old\",1\r\n");
    auto file = declare();
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    setMixed("new", 2);
    ASSERT_TRUE(file->append().ok());
    // The old record takes 9 bytes, so the new one starts at 10. With its 19 bytes the file size
    // is already 28, although they are still in the buffer.
    EXPECT_EQ(file->pointer(), 10u);
    std::uint64_t length = 0;
    ASSERT_TRUE(file->bytes(length).ok());
    EXPECT_EQ(length, 19u);
    EXPECT_EQ(file->fileSize(), 28u);
    // Read back before it reached the file: served from the buffer.
    ASSERT_TRUE(file->get(10).ok());
    EXPECT_EQ(text(), "new       ");
    ASSERT_TRUE(file->append(0).ok()); // a length of 0 writes nothing
    EXPECT_EQ(file->fileSize(), 28u);
    ASSERT_TRUE(file->close().ok());
    EXPECT_EQ(contents(), "\"old\",1\r\n\"new\",2,0.00,0,\"\"\r\n");
}

TEST_F(CsvFileWriting, QuickScanCollectsWritesUntilTheBufferIsFullOrFlushed) {
    auto file = declare();
    ASSERT_TRUE(file->create().ok());
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok()); // QUICKSCAN on, 1024 bytes
    // Written out this is "r",1,0.00,0,"" with CR LF, 17 bytes, the unit of the sizes below.
    setMixed("r", 1);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(file->append().ok());
    EXPECT_EQ(contents(), ""); // 10 records of 17 bytes wait in the buffer
    ASSERT_TRUE(file->flush().ok());
    EXPECT_EQ(contents().size(), 170u);
    // FLUSH does not start the buffer afresh: 51 records are 867 bytes and would fit an empty one.
    // Counted from the first record, 60 take 1020 bytes and the 61st would end at 1037, past 1024.
    for (int i = 0; i < 51; ++i)
        ASSERT_TRUE(file->append().ok());
    // The 61st record did not fit the 1024 bytes: the 60 before it were written.
    EXPECT_EQ(contents().size(), 1020u);
    ASSERT_TRUE(file->close().ok());
    EXPECT_EQ(contents().size(), 1037u);

    // Without QUICKSCAN every record is on the file at once.
    auto direct = declare();
    // Opened without CREATE, so the 61 records stay and one more makes 1037 + 17 = 1054.
    ASSERT_TRUE(direct->open(kReadWriteDenyWrite).ok());
    std::string answer;
    ASSERT_TRUE(direct->send("QUICKSCAN=OFF", answer).ok());
    EXPECT_EQ(answer, "ON");
    ASSERT_TRUE(direct->append().ok());
    EXPECT_EQ(contents().size(), 1054u);
    ASSERT_TRUE(direct->close().ok());
}

TEST_F(CsvFileWriting, TheQuoteOptionServesWritingAndReading) {
    auto file = declare("/QUOTE=39");
    ASSERT_TRUE(file->create().ok());
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    setMixed("it's \"so\"", 3);
    ASSERT_TRUE(file->append().ok());
    ASSERT_TRUE(file->close().ok());
    // Only the quote character in force is doubled inside a text, here the apostrophe; the double
    // quotes pass unchanged.
    EXPECT_EQ(contents(), "'it''s \"so\"',3,0.00,0,''\r\n");
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    ASSERT_TRUE(file->set().ok());
    ASSERT_TRUE(file->next().ok());
    EXPECT_EQ(text(), "it's \"so\" ");
}

TEST_F(CsvFileWriting, FileBuffersOf64GiveA32KiBuffer) {
    auto file = declare();
    ASSERT_TRUE(file->create().ok());
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    std::string answer;
    // The value counts blocks of 512 bytes: 64 x 512 = 32768. The 8388608 below would be 4 GiB;
    // the old size is kept, and SEND still succeeds.
    ASSERT_TRUE(file->send("FILEBUFFERS=64", answer).ok());
    EXPECT_EQ(answer, "1024");
    EXPECT_EQ(file->buffer().size(), 32768u);
    ASSERT_TRUE(file->send("FILEBUFFERS", answer).ok());
    EXPECT_EQ(answer, "32768");
    ASSERT_TRUE(file->send("FILEBUFFERS=8388608", answer).ok());
    EXPECT_EQ(answer, "32768");
    EXPECT_EQ(file->buffer().size(), 32768u);
    ASSERT_TRUE(file->close().ok());
    auto declared = declare("/FILEBUFFERS=64");
    ASSERT_TRUE(declared->open(kReadWriteDenyWrite).ok());
    EXPECT_EQ(declared->buffer().size(), 32768u);
}

TEST_F(CsvFileWriting, ChangingTheBufferSizeWritesOutWhatItHolds) {
    auto file = declare();
    ASSERT_TRUE(file->create().ok());
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    setMixed("r", 1);
    ASSERT_TRUE(file->append().ok());
    EXPECT_EQ(contents(), "");
    std::string answer;
    // The waiting record has to go out before the buffer is replaced, or its 17 bytes would be
    // lost.
    ASSERT_TRUE(file->send("FILEBUFFERS=4", answer).ok());
    EXPECT_EQ(contents().size(), 17u);
}

TEST_F(CsvFileWriting, AFailedWriteIsReportedAndLeavesTheRecordsBeforeIt) {
    putFile("\"keep\",1\r\n");
    FaultyFileSystem faulty(fileSystem);
    CsvDeclaration declared{mixedTable(), "/QUICKSCAN=OFF"};
    record.resize(24);
    CsvFile file(declared, record, faulty);
    file.setName(kPath);
    ASSERT_TRUE(file.open(kReadWriteDenyWrite).ok());
    faulty.resetCounters();
    // The first write stops after 7 bytes. APPEND has to take those back, or the next record would
    // follow a fragment.
    faulty.shortWrite(1, 7);
    setMixed("lost", 2);
    EXPECT_EQ(file.append().error, error::kAccessDenied);
    EXPECT_EQ(file.fileSize(), 10u);
    EXPECT_EQ(contents(), "\"keep\",1\r\n"); // the torn piece is cut off again
    // Counted from resetCounters, the torn write was the first, so the next append makes the
    // second. The 28 is not passed on: APPEND reports access denied.
    faulty.failCall(FaultyCall::kWrite, 2, 28);
    EXPECT_EQ(file.append().error, error::kAccessDenied);
    setMixed("next", 3);
    ASSERT_TRUE(file.append().ok());
    EXPECT_EQ(file.pointer(), 11u);
    ASSERT_TRUE(file.close().ok());
    EXPECT_EQ(contents(), "\"keep\",1\r\n\"next\",3,0.00,0,\"\"\r\n");
}

TEST_F(CsvFileWriting, AFailedFlushKeepsTheBytesForTheNextTry) {
    FaultyFileSystem faulty(fileSystem);
    record.resize(24);
    CsvFile file(CsvDeclaration{mixedTable(), ""}, record, faulty);
    file.setName(kPath);
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open(kReadWriteDenyWrite).ok());
    setMixed("a", 1);
    ASSERT_TRUE(file.append().ok());
    faulty.resetCounters();
    // Just 5 of the 17 bytes arrive. The record must still count as unwritten and go to its old
    // place, otherwise CLOSE would leave it torn or repeat its start.
    faulty.shortWrite(1, 5);
    EXPECT_EQ(file.flush().error, error::kAccessDenied);
    ASSERT_TRUE(file.close().ok()); // writes the whole record again
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(contents(), "\"a\",1,0.00,0,\"\"\r\n");
}

TEST_F(CsvFileWriting, ABufferChangeThatCannotWriteOutChangesNothing) {
    FaultyFileSystem faulty(fileSystem);
    record.resize(24);
    CsvFile file(CsvDeclaration{mixedTable(), ""}, record, faulty);
    file.setName(kPath);
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open(kReadWriteDenyWrite).ok());
    setMixed("a", 1);
    ASSERT_TRUE(file.append().ok());
    faulty.resetCounters();
    // Writing out comes before the change of size, so its failure leaves the 1024-byte buffer with
    // the record in it. The size of 17 still counts that record, and CLOSE writes it.
    faulty.failCall(FaultyCall::kWrite, 1, 28);
    std::string answer;
    EXPECT_EQ(file.send("FILEBUFFERS=4", answer).error, error::kAccessDenied);
    ASSERT_TRUE(file.send("FILEBUFFERS", answer).ok());
    EXPECT_EQ(answer, "1024");
    EXPECT_EQ(file.fileSize(), 17u);
    ASSERT_TRUE(file.close().ok());
    EXPECT_EQ(contents(), "\"a\",1,0.00,0,\"\"\r\n");
}

TEST_F(CsvFileWriting, EmptyCutsTheFileAndNeedsExclusiveUse) {
    putFile("\"a\",1\r\n\"b\",2\r\n");
    auto shared = declare();
    ASSERT_TRUE(shared->open(kReadWriteDenyNone).ok());
    EXPECT_EQ(shared->empty().error, error::kExclusiveAccessRequired);
    ASSERT_TRUE(shared->close().ok());
    EXPECT_EQ(contents().size(), 14u);

    auto file = declare();
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    ASSERT_TRUE(file->empty().ok());
    // Starts at 1 so that the 0 must come from BYTES, which answers the file size while no record
    // is current.
    std::uint64_t size = 1;
    ASSERT_TRUE(file->bytes(size).ok());
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(contents(), "");
    ASSERT_TRUE(file->set().ok());
    EXPECT_EQ(file->next().error, error::kRecordNotAvailable);
}

} // namespace
} // namespace shv::exchange::test
