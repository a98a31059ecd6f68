// shv add on a disk that fills up during the save: the add fails with the system's error, and
// the file keeps every earlier save and gets back the bytes the failed save appended, so that
// its length is its logical end again.
#include "ToolProcess.h"
#include "storage/container/FileHeader.h"
#include "storage/container/Format.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::tool::test {
namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Text that packs badly, so that a book holding it takes many units in the file.
std::string varied(std::size_t length, unsigned seed) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        text.push_back(static_cast<char>('a' + (seed >> 16) % 26));
    }
    return text;
}

storage::FileHeader headerOf(const std::vector<std::uint8_t>& bytes) {
    storage::FileHeader header;
    EXPECT_GE(bytes.size(), storage::format::kHeaderSize);
    if (bytes.size() >= storage::format::kHeaderSize) {
        EXPECT_EQ(
            storage::FileHeader::parse(std::span(bytes).first(storage::format::kHeaderSize), header)
                .error,
            0);
    }
    return header;
}

TEST(FullDiskCommandTest, AFailedAddGivesBackWhatItAppendedAndKeepsEveryEarlierSave) {
    ScratchDirectory scratch;
    const std::string path = scratch.file("books.shv");
    ASSERT_EQ(runShv({"create", path}).exitCode, 0);
    for (const char* title : {"Kept one", "Kept two"}) {
        const ToolRun added = runShv({"add", path, "--set", std::string("TITLE=") + title});
        ASSERT_EQ(added.exitCode, 0) << added.errors;
    }
    const std::vector<std::uint8_t> before = fileBytes(path);
    ASSERT_EQ(before.size(), headerOf(before).logicalEnd());
    const std::string dumpBefore = runShv({"dump", path}).output;

    // The disk has room for a few hundred bytes more; the new book needs several units.
    RunLimits fullDisk;
    fullDisk.fileSizeLimit = before.size() + 700;
    const ToolRun failed =
        runShv({"add", path, "--set", "TITLE=Too big for the disk", "--set",
                "CONTENTS=" + varied(4900, 7), "--set", "CAST=" + varied(7900, 11)},
               fullDisk);
    EXPECT_EQ(failed.exitCode, 2) << failed.output;
    EXPECT_TRUE(contains(failed.errors, "cannot add the book")) << failed.errors;

    const std::vector<std::uint8_t> after = fileBytes(path);
    const storage::FileHeader header = headerOf(after);
    ASSERT_FALSE(header.logPending()) << "the disk filled up before the save's commit point";
    EXPECT_EQ(after.size(), header.logicalEnd()) << "the bytes of the failed save stayed";
    const ToolRun check = runShv({"check", path});
    EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
    EXPECT_EQ(runShv({"dump", path}).output, dumpBefore);
}

} // namespace
} // namespace shv::tool::test
