// The one wording of errors and statuses, and the system's own error number kept beside a
// status when the disk refuses a read.
#include "DriverFixture.h"
#include "storage/os/FaultyFileSystem.h"

#include <cerrno>
#include <cstring>

namespace shv::storage::test {
namespace {

using Form = SetRequest::Form;

// Checks the text built for each shape of status, then the functions that word a bare error
// number.
TEST(ErrorWordsTest, CodesAndStatusesAreWordedWithTheirNumbers) {
    struct Case {
        Status status;
        std::string text;
    };
    // The error number stands in parentheses after its words. A corrupt status adds its status
    // number, and the system's words follow that when a system error was kept. ENOSPC, a number of
    // the system itself, is worded by strerror.
    const std::vector<Case> cases = {
        {Status::failure(error::kRecordNotFound), "Record Not Found (35)"},
        {Status::failure(error::kPathNotFound), "Path Not Found (3)"},
        {Status::corrupt(status::kEntriesMisframed), "File System Error (90, status 1602)"},
        {Status::failure(ENOSPC), std::string(std::strerror(ENOSPC)) + " (28)"},
        {Status::corrupt(status::kReadFailed, EIO),
         "File System Error (90, status 2277: " + std::string(std::strerror(EIO)) + ")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusText(c.status), c.text);
    }
    EXPECT_EQ(errorDescription(error::kNone), "");
    EXPECT_EQ(errorDescription(error::kPathNotFound), "Path Not Found");
    EXPECT_EQ(errorText(error::kPathNotFound), "Path Not Found");
    // The system's number is detail: a status compares by its error and status number.
    EXPECT_EQ(Status::corrupt(status::kReadFailed, EIO), Status::corrupt(status::kReadFailed));
}

// One session writes 400 rows to a healthy disk and closes. A second session then reads them
// through the faulty file system, so its rows have to come from reads that can be made to fail.
TEST(ErrorWordsTest, AReadTheDiskRefusesSaysWhatTheSystemSaid) {
    os::MemoryFileSystem memory;
    {
        StorageSession session(memory);
        Table t("people.shv");
        ASSERT_EQ(session.files().create(t.file).error, 0);
        ASSERT_EQ(session.files().open(t.file, kCatalogueMode).error, 0);
        for (int i = 0; i < 400; ++i) {
            t.person("Person " + std::to_string(i), "Oslo", i);
            ASSERT_EQ(session.files().add(t.file).error, 0);
        }
        ASSERT_EQ(session.files().close(t.file).error, 0);
    }
    os::FaultyFileSystem faulty(memory);
    StorageSession session(faulty);
    FileInterface& files = session.files();
    Table t("people.shv");
    ASSERT_EQ(files.open(t.file, kCatalogueMode).error, 0);
    // Armed only after OPEN, which has to succeed. Counting from the reads made so far, the very
    // next one fails and so does each one after it.
    faulty.failFrom(os::FaultyCall::kRead, faulty.calls(os::FaultyCall::kRead) + 1, EIO);
    // SET succeeds even though the disk already refuses reads; the error shows up in NEXT.
    ASSERT_EQ(files.set(t.file, {Form::KeyOrder, kNameKey}).error, 0);
    Status read;
    // Rows on pages already in memory may still be read, so the failing NEXT need not be the
    // first. The loop stops at the first error and keeps its status for the checks below.
    for (int i = 0; i < 400 && read.ok(); ++i) {
        read = files.next(t.file);
    }
    ASSERT_GT(faulty.calls(os::FaultyCall::kRead), 0u);
    // The code the file interface has always reported, with the system's words beside it.
    EXPECT_EQ(read.error, error::kFileSystemError);
    EXPECT_EQ(read.status, status::kReadFailed);
    EXPECT_EQ(read.systemError, EIO);
    EXPECT_EQ(files.lastError().ERRORCODE(), error::kFileSystemError);
    EXPECT_EQ(files.lastError().ERROR(), "File System Error");
    EXPECT_EQ(files.lastError().FILEERRORCODE(), status::kReadFailed);
    // With a system error at hand, FILEERROR gives the system's words, while ERROR keeps the
    // general wording.
    EXPECT_EQ(files.lastError().FILEERROR(), std::strerror(EIO));
    EXPECT_EQ(files.lastError().systemError(), EIO);
    faulty.clearFaults();
    files.close(t.file);
}

} // namespace
} // namespace shv::storage::test
