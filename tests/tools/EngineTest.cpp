// The tool's hold on a table: what a command leaves behind when it stops half-way.
#include "tools/shv/Engine.h"

#include "ToolProcess.h"
#include "catalogue/BookDeclaration.h"
#include "catalogue/BookRecord.h"

#include <gtest/gtest.h>

namespace shv::tool::test {
namespace {

// Both calls only record a failure and go on, so count starts at zero to give the caller a
// definite value.
std::uint32_t rowCount(Engine& engine, const std::string& path) {
    OpenTable table(engine, path, storage::TableDeclaration{});
    EXPECT_TRUE(table.open(catalogueOpenMode()).ok());
    std::uint32_t count = 0;
    EXPECT_TRUE(table.files().records(table.file(), storage::kFileOrder, count).ok());
    return count;
}

// The row expected afterwards is the one that create itself puts in the file. Had both adds
// survived, the count would be 3.
TEST(EngineTest, ATableLeftInATransactionIsRolledBackAndClosed) {
    ScratchDirectory scratch;
    const std::string path = scratch.file("books.shv");
    ASSERT_EQ(runShv({"create", path}).exitCode, 0);
    const std::vector<std::uint8_t> before = fileBytes(path);
    Engine engine;
    {
        // MOV comes before table, so it is destroyed after it: the bytes given to bind outlive the
        // table's own clean-up at the end of the block.
        catalogue::BookRecord MOV;
        OpenTable table(engine, path, catalogue::bookEngineDeclaration());
        table.bind(catalogue::recordBytes(MOV));
        ASSERT_TRUE(table.open(catalogueOpenMode()).ok());
        ASSERT_TRUE(table.begin().ok());
        MOV.TITLE = "Never saved";
        ASSERT_TRUE(table.files().add(table.file()).ok());
        ASSERT_TRUE(table.files().add(table.file()).ok());
        // The command stops here, as after a failed step: no commit.
    }
    EXPECT_EQ(rowCount(engine, path), 1u);
    EXPECT_EQ(fileBytes(path).size(), before.size());
    // The tool now reads the same file, so the result does not rest on state kept in this Engine.
    const ToolRun dumped = runShv({"dump", path});
    EXPECT_EQ(parseDump(dumped.output).size(), 1u) << dumped.errors;
    EXPECT_EQ(runShv({"check", path}).exitCode, 0);
}

TEST(EngineTest, FailuresAreWordedWithTheirCode) {
    EXPECT_EQ(statusText(storage::Status::failure(storage::error::kFileNotFound)),
              "File Not Found (2)");
    // Damage carries two numbers, the general code 90 and the particular status.
    // DamagedCatalogueTest looks for "(90" in error output, so it depends on this wording.
    EXPECT_EQ(statusText(storage::Status::corrupt(522)), "File System Error (90, status 522)");
    EXPECT_NE(statusText(storage::Status::failure(13)).find("(13)"), std::string::npos);
}

} // namespace
} // namespace shv::tool::test
