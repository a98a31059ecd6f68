// A real catalogue file cut short by another process while a table is open on it (a plain
// truncate, which knows nothing of the locks): the walk that reaches a page cut off ends with
// error 90 and the short-read status, the table stays damaged until it is closed, and once the
// file is whole again every row reads as before.
#include "DriverFixture.h"
#include "storage/os/OsFile.h"
#include "tests/storage/support/TempDirectory.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace shv::storage::test {
namespace {

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CutFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = directory.file("people.shv");
        Table t(path);
        ASSERT_EQ(files().create(t.file).error, 0);
        ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);
        ASSERT_EQ(files().stream(t.file).error, 0);
        for (int i = 0; i < kRows; ++i) {
            t.person("Person " + std::to_string(i * 7919 % kRows), "City", i);
            ASSERT_EQ(files().add(t.file).error, 0);
        }
        ASSERT_EQ(files().close(t.file).error, 0);
        whole = fileBytes(path);
    }

    FileInterface& files() { return session.files(); }

    // The names in the order of the name key (pages reached out of file order); the error
    // that ended the walk early, or 0.
    int walkByName(Table& t, std::size_t& rows) {
        rows = 0;
        SetRequest request;
        request.form = SetRequest::Form::KeyOrder;
        request.key = kNameKey;
        if (Status s = files().set(t.file, request); !s) {
            return s.error;
        }
        for (;;) {
            const Status s = files().next(t.file);
            if (s.error == error::kRecordNotAvailable) {
                return 0;
            }
            if (!s) {
                return s.error;
            }
            ++rows;
        }
    }

    static constexpr int kRows = 4000;
    StorageSession session{os::realFileSystem()};
    os::test::TempDirectory directory; // removed with the files in it
    std::string path;
    std::vector<std::uint8_t> whole;
};

TEST_F(CutFileTest, AWalkIntoTheCutOffPartIsError90UntilClosedAndTheWholeFileReadsAgain) {
    for (const os::OpenMode mode : {kCatalogueMode, kDenyNoneMode}) {
        Table t(path);
        ASSERT_EQ(files().open(t.file, mode).error, 0);
        std::size_t rows = 0;
        ASSERT_EQ(walkByName(t, rows), 0);
        ASSERT_EQ(rows, static_cast<std::size_t>(kRows));

        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(whole.size() / 3)), 0);
        EXPECT_EQ(walkByName(t, rows), error::kFileSystemError);
        EXPECT_LT(rows, static_cast<std::size_t>(kRows));
        EXPECT_EQ(files().lastError().FILEERRORCODE(), status::kShortRead);
        EXPECT_EQ(files().lastError().FILEERROR(), "Possible data corruption in file");

        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(whole.data()),
                      static_cast<std::streamsize>(whole.size()));
        }
        // Damaged until closed, even with the file whole again.
        EXPECT_EQ(walkByName(t, rows), error::kFileSystemError);
        ASSERT_EQ(files().close(t.file).error, 0);
        EXPECT_EQ(fileBytes(path), whole) << "closing a damaged table writes nothing";

        ASSERT_EQ(files().open(t.file, mode).error, 0);
        EXPECT_EQ(walkByName(t, rows), 0);
        EXPECT_EQ(rows, static_cast<std::size_t>(kRows)) << "nothing stored is lost";
        ASSERT_EQ(files().close(t.file).error, 0);
    }
}

} // namespace
} // namespace shv::storage::test
