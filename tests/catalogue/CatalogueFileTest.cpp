/*
 * Tests how a new catalogue file comes into being and how failures on the way are reported.
 * Creation runs through create, open and add of one header record, then leaves the file closed;
 * the fixture reads the file back to see what was stored. Each failed step is noted with a caption
 * and an OperationError, whose texts are tested at the end.
 */
#include "CatalogueFixture.h"

#include <cstring>

namespace shv::catalogue::test {
namespace {

using CatalogueFileTest = CatalogueFixture;

TEST_F(CatalogueFileTest, HeaderRecordIsClearedButForItsStamps) {
    // Starts from a filled buffer, so the comparison of all bytes fails if any old value survives.
    // Only the two stamps may differ from a new record, and both get the same date and time.
    MOV = book("Left over", "Someone", "Old");
    MOV.CONTENTS = "notes";
    makeHeaderRecord(MOV, {81234, 4321});
    BookRecord expected;
    expected.CREATEDDATE() = 81234;
    expected.CREATEDTIME() = 4321;
    expected.CHANGEDDATE() = 81234;
    expected.CHANGEDTIME() = 4321;
    EXPECT_EQ(std::memcmp(&MOV, &expected, sizeof(BookRecord)), 0);
}

TEST_F(CatalogueFileTest, CreateStepsLeaveExactlyTheHeaderRecordAndCloseTheFile) {
    declare();
    const CreateOutcome outcome = createCatalogueFile(files(), REELVARIUM, MOV, kHeaderStamp);
    EXPECT_TRUE(outcome.ok());
    // The open bit must be gone before the records are read back from the file.
    EXPECT_FALSE(REELVARIUM.state.has(storage::statebit::kOpen));
    const std::vector<BookRecord> records = storedRecords();
    ASSERT_EQ(records.size(), 1u);
    BookRecord header;
    makeHeaderRecord(header, kHeaderStamp);
    EXPECT_EQ(std::memcmp(&records[0], &header, sizeof(BookRecord)), 0);
}

TEST_F(CatalogueFileTest, FailedCreateStepsAreNotedUnderTheirCaptionsInOrder) {
    // No such directory: CREATE fails, then OPEN and ADD fail after it.
    declare("/missing/Home.shv");
    // A failed step does not end the run: each later step is still tried and adds its own error,
    // so the first entry holds the cause and the others follow from it.
    const CreateOutcome outcome = createCatalogueFile(files(), REELVARIUM, MOV, kHeaderStamp);
    EXPECT_FALSE(outcome.ok());
    ASSERT_EQ(outcome.errors.size(), 3u);
    EXPECT_EQ(outcome.errors[0].caption, "Can't Create File");
    EXPECT_EQ(outcome.errors[0].error.code, storage::error::kFileNotFound);
    EXPECT_EQ(outcome.errors[0].error.text, "File Not Found");
    EXPECT_EQ(outcome.errors[1].caption, "Can't Open New File");
    EXPECT_EQ(outcome.errors[2].caption, "Can't Add First Record");
    // The add reports that the file is not open, a result of the failed open and not a fault of
    // the record.
    EXPECT_EQ(outcome.errors[2].error.code, storage::error::kFileNotOpen);
}

TEST(OperationErrorTest, TextsComeFromTheErrorTableOrTheSystem) {
    const OperationError notFound = OperationError::of(storage::Status::failure(35), "/b.shv");
    EXPECT_EQ(notFound.text, "Record Not Found");
    EXPECT_EQ(notFound.file, "/b.shv");
    // Corruption is reported under the general code 90, while the specific 522 is kept beside it
    // with its own text.
    const OperationError corrupt = OperationError::of(storage::Status::corrupt(522), "/b.shv");
    EXPECT_EQ(corrupt.code, 90);
    EXPECT_EQ(corrupt.fileErrorCode, 522);
    EXPECT_EQ(corrupt.fileErrorText, "Possible data corruption in file");
    // Code 13 takes its text from the system's strerror, unlike 35 above.
    const OperationError system = OperationError::of(storage::Status::failure(13), "/b.shv");
    EXPECT_EQ(system.text, std::strerror(13));
    const OperationError list = OperationError::of(QueueStatus::EntryNotFound);
    EXPECT_EQ(list.code, 30);
    EXPECT_EQ(list.text, "Entry Not Found");
    // Ok converts as well, into an error object that does not count as failed.
    EXPECT_FALSE(OperationError::of(QueueStatus::Ok).failed());
}

} // namespace
} // namespace shv::catalogue::test
