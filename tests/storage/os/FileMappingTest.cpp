// Reading a real file through its mapping: only bytes below the caller's limit and within the
// file, the file growing and being cut underneath (between two uses and during one), and the
// bus-error guard leaving every other fault as it was.
#include "ChildProcess.h"
#include "storage/os/PosixFileSystem.h"
#include "tests/storage/support/TempDirectory.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace shv::storage::os::test {
namespace {

constexpr std::size_t kPage = 4096;

std::vector<std::uint8_t> pattern(std::size_t length, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    }
    return bytes;
}

class FileMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(fs_.create(path_, OpenMode::of(OpenMode::kReadWrite, OpenMode::kDenyNone), file_),
                  0);
        write(contents_);
    }

    void write(const std::vector<std::uint8_t>& bytes) {
        const IoResult written = file_->writeAt(0, bytes.data(), bytes.size());
        ASSERT_TRUE(written.ok());
        ASSERT_EQ(written.bytes, bytes.size());
    }
    // Another process cutting the file, one that knows nothing of locks.
    void cutTo(std::uint64_t length) {
        ASSERT_EQ(::truncate(path_.c_str(), static_cast<off_t>(length)), 0);
    }
    // The bytes at `offset` from the mapping, read as a caller reads them.
    std::vector<std::uint8_t> mapped(std::uint64_t offset, std::size_t length,
                                     std::uint64_t limit) {
        std::span<const std::uint8_t> bytes;
        if (!reader_->mappedAt(offset, length, limit, bytes)) {
            return {};
        }
        return {bytes.begin(), bytes.end()};
    }
    std::vector<std::uint8_t> expected(std::uint64_t offset, std::size_t length) const {
        return {contents_.begin() + static_cast<std::ptrdiff_t>(offset),
                contents_.begin() + static_cast<std::ptrdiff_t>(offset + length)};
    }
    void openReader() {
        ASSERT_EQ(fs_.open(path_, OpenMode::of(OpenMode::kReadOnly, OpenMode::kDenyNone), reader_),
                  0);
    }

    TempDirectory directory_;
    PosixFileSystem fs_;
    const std::string path_ = directory_.file("mapped.shv");
    std::vector<std::uint8_t> contents_ = pattern(8 * kPage, 3);
    std::unique_ptr<OsFile> file_;
    std::unique_ptr<OsFile> reader_;
};

TEST_F(FileMappingTest, HandsOutTheFilesBytesBelowTheLimitAndWithinTheFileOnly) {
    openReader();
    const std::uint64_t end = contents_.size();
    EXPECT_EQ(mapped(512, 768, end), expected(512, 768));
    EXPECT_EQ(mapped(end - 256, 256, end), expected(end - 256, 256));
    EXPECT_TRUE(reader_->mappingIntact());
    // At or past the limit (the committed end: a log may lie behind it) nothing is handed out.
    EXPECT_TRUE(mapped(2 * kPage, 256, 2 * kPage).empty());
    EXPECT_TRUE(mapped(2 * kPage - 128, 256, 2 * kPage).empty());
    EXPECT_EQ(mapped(2 * kPage - 256, 256, 2 * kPage), expected(2 * kPage - 256, 256));
    // Nor past the file's end, whatever the limit says (a damaged header).
    EXPECT_TRUE(mapped(end - 256, 512, end + kPage).empty());
    EXPECT_TRUE(mapped(end + kPage, 256, end * 4).empty());
    EXPECT_TRUE(mapped(0, 0, end).empty());
    EXPECT_TRUE(mapped(~std::uint64_t{0} - 10, 256, ~std::uint64_t{0}).empty());
}

TEST_F(FileMappingTest, AFileThatGrewIsMappedFurther) {
    openReader();
    EXPECT_EQ(mapped(kPage, 512, contents_.size()), expected(kPage, 512));
    const std::vector<std::uint8_t> more = pattern(20 * kPage, 91);
    contents_ = more;
    write(more); // rewrites the start and grows the file to 20 pages
    EXPECT_EQ(mapped(kPage, 512, more.size()), expected(kPage, 512)) << "the same pages, rewritten";
    EXPECT_EQ(mapped(15 * kPage + 64, 1024, more.size()), expected(15 * kPage + 64, 1024));
    EXPECT_TRUE(reader_->mappingIntact());
}

TEST_F(FileMappingTest, AFileCutBetweenTwoUsesGivesNothingPastItsNewEnd) {
    openReader();
    const std::uint64_t end = contents_.size();
    EXPECT_EQ(mapped(6 * kPage, 512, end), expected(6 * kPage, 512));
    cutTo(3 * kPage);
    // The page was mapped before: the touch finds it gone and reads zeros instead of faulting.
    EXPECT_EQ(mapped(6 * kPage, 512, end), std::vector<std::uint8_t>(512, 0));
    EXPECT_FALSE(reader_->mappingIntact()) << "the bytes handed out were not the file's";
    // From now on the mapping knows the new end: past it, a read tells what is there.
    EXPECT_TRUE(mapped(6 * kPage, 512, end).empty());
    EXPECT_TRUE(reader_->mappingIntact());
    std::vector<std::uint8_t> buffer(512);
    EXPECT_EQ(reader_->readAt(6 * kPage, buffer.data(), buffer.size()).bytes, 0u);
    EXPECT_EQ(mapped(kPage, 512, end), expected(kPage, 512)) << "what is left is still mapped";
    EXPECT_TRUE(reader_->mappingIntact());

    write(contents_); // whole again
    EXPECT_EQ(mapped(6 * kPage, 512, end), expected(6 * kPage, 512));
    EXPECT_TRUE(reader_->mappingIntact());
}

TEST_F(FileMappingTest, AFileCutWhileItsBytesAreReadReadsZerosNotAFault) {
    openReader();
    std::span<const std::uint8_t> bytes;
    ASSERT_TRUE(reader_->mappedAt(0, contents_.size(), contents_.size(), bytes));
    EXPECT_EQ(bytes[100], contents_[100]);
    cutTo(2 * kPage + 100);
    // Pages wholly past the new end read as zeros; the cut page keeps its start.
    std::size_t nonZero = 0;
    for (std::size_t i = 3 * kPage; i < bytes.size(); ++i) {
        nonZero += bytes[i] != 0 ? 1 : 0;
    }
    EXPECT_EQ(nonZero, 0u);
    EXPECT_EQ(bytes[2 * kPage + 50], contents_[2 * kPage + 50]);
    EXPECT_FALSE(reader_->mappingIntact());
}

// A fault outside every guarded range meets what it met before: the program's own handler,
// or the end of the process.
TEST_F(FileMappingTest, FaultsOutsideTheMappingAreLeftToWhatHandledThemBefore) {
    auto faultOutside = [this](bool ownHandler) {
        return runInChild([this, ownHandler] {
            if (ownHandler) {
                struct sigaction action {};
                action.sa_handler = [](int) { _exit(42); };
                sigemptyset(&action.sa_mask);
                ::sigaction(SIGBUS, &action, nullptr);
            }
            openReader();
            if (mapped(0, 512, contents_.size()) != expected(0, 512)) {
                return 1; // the guard is in place now
            }
            const int fd = ::open(path_.c_str(), O_RDONLY);
            auto* own = static_cast<volatile const std::uint8_t*>(
                ::mmap(nullptr, 8 * kPage, PROT_READ, MAP_SHARED, fd, 0));
            cutTo(kPage);
            return static_cast<int>(own[5 * kPage]); // past the end, not guarded: SIGBUS
        });
    };
    EXPECT_EQ(faultOutside(true), 42);
    EXPECT_EQ(faultOutside(false), -1) << "the default action ends the process";
}

} // namespace
} // namespace shv::storage::os::test
