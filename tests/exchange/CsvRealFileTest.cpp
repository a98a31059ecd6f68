// The driver on this machine's own file system, in a directory of its own.
#include "CsvTestSupport.h"
#include "exchange/CsvFile.h"
#include "storage/table/RowFields.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace shv::exchange::test {
namespace {

namespace error = storage::error;
using storage::os::OpenMode;

class CsvRealFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and the name of the new directory is read back from it.
        std::string pattern = (std::filesystem::temp_directory_path() / "csvfileXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path directory;
};

TEST_F(CsvRealFile, WritesReadsAndReportsMissingPlaces) {
    // The file works on this buffer and not on a copy: values stored in it below reach append
    // without being passed, so it has to outlive the file.
    std::vector<std::uint8_t> record(24);
    CsvFile file(CsvDeclaration{mixedTable(), ""}, record);
    const std::string path = (directory / "books.csv").string();
    file.setName(path);
    EXPECT_EQ(file.open(OpenMode{0x22}).error, error::kFileNotFound);
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open(OpenMode{0x22}).ok());
    EXPECT_EQ(file.name(), std::filesystem::weakly_canonical(path).string());
    ASSERT_TRUE(file.clear().ok());
    // TEXT holds the delimiter and the quote, so the written line has to wrap the value and double
    // both quotes; PRICE, FLAG and NOTE keep what clear left.
    storage::writeString(record, 0, 10, "a,\"b\"");
    storage::writeLong(record, 10, 12);
    ASSERT_TRUE(file.append().ok());
    ASSERT_TRUE(file.close().ok());
    EXPECT_EQ(read(path), "\"a,\"\"b\"\"\",12,0.00,0,\"\"\r\n");

    // A second open of its own sees the file as written.
    std::vector<std::uint8_t> other(24);
    CsvFile reader(CsvDeclaration{mixedTable(), ""}, other);
    reader.setName(path);
    ASSERT_TRUE(reader.open(OpenMode{0x40}).ok());
    ASSERT_TRUE(reader.set().ok());
    ASSERT_TRUE(reader.next().ok());
    EXPECT_EQ(slice(other, 0, 10), "a,\"b\"     ");
    // One record was appended, so the second next finds none.
    EXPECT_EQ(reader.next().error, error::kRecordNotAvailable);
    ASSERT_TRUE(reader.close().ok());

    file.setName((directory / "missing" / "books.csv").string());
    // Here the directory is absent too, which gives error 3 instead of kFileNotFound from open,
    // and the same from create.
    EXPECT_EQ(file.open(OpenMode{0x22}).error, 3);
    EXPECT_EQ(file.create().error, 3);
}

} // namespace
} // namespace shv::exchange::test
