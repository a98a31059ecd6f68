// A catalogue file holding a second table: the dump takes the first table by name or the one
// named, in its own stored layout; the check counts every table; rows appended without their
// keys (rebuild marks) are sound until built.
#include "ToolProcess.h"
#include "storage/table/RowFields.h"
#include "tools/shv/Engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::tool::test {
namespace {

using storage::FieldDeclaration;
using storage::FieldType;

// 8 + 4 + 3 + 5 = 20; the decimal packs five digits and a sign into three bytes.
constexpr std::uint16_t kLength = 20; // S:NAME STRING(8), S:COUNT LONG, S:PRICE DECIMAL(5,2), S:C

// The offsets 0, 8, 12 and 15 follow from the lengths without gaps, and fillRow writes to the same
// ones, so a change of layout has to be made in both and in kLength. The keys name their fields by
// position in the list: 0 is S:NAME, 1 is S:COUNT.
storage::TableDeclaration secondTable() {
    storage::TableDeclaration table;
    table.recordLength = kLength;
    table.createAllowed = true;
    table.fields = {
        {FieldType::String, 0, "S:NAME", std::nullopt, 1, 8, 8, 0, "", 0},
        {FieldType::Long, 8, "S:COUNT", std::nullopt, 1, 4, 4, 0, "", 0},
        {FieldType::Decimal, 12, "S:PRICE", std::nullopt, 1, 3, 3, 2, "", 0},
        {FieldType::CString, 15, "S:C", std::nullopt, 1, 5, 5, 0, "", 0},
    };
    table.keys = {
        {std::nullopt,
         "S:NAMEKEY",
         storage::keyattr::kDuplicates | storage::keyattr::kNoCase,
         {{0, false}}},
        {std::nullopt, "S:COUNTKEY", storage::keyattr::kDuplicates, {{1, true}}},
    };
    return table;
}

// Writes all four fields, so nothing of the previous row remains. The price is given in
// hundredths: 1250 is 12.50. A failed ASSERT leaves this function but not the test that called it.
void fillRow(std::vector<std::uint8_t>& row, const std::string& name, std::int32_t count,
             std::int64_t cents, const std::string& c) {
    ASSERT_TRUE(storage::writeString(row, 0, 8, name));
    ASSERT_TRUE(storage::writeLong(row, 8, count));
    ASSERT_TRUE(storage::writeDecimal(row, 12, 3, cents));
    ASSERT_TRUE(storage::writeCString(row, 15, 5, c));
}

TEST(ShvTablesTest, DumpAndCheckOfAFileWithTwoTables) {
    ScratchDirectory scratch;
    const std::string path = scratch.file("two.shv");
    ASSERT_EQ(runShv({"create", path}).exitCode, 0);

    Engine engine;
    // Bound to the table below, so filling it again is enough before the next add.
    std::vector<std::uint8_t> row(kLength, 0);
    {
        // The part after the backslash and exclamation mark names a table inside the file, so
        // create adds a second table beside the books.
        OpenTable table(engine, path + "\\!second", secondTable());
        table.bind(row);
        ASSERT_TRUE(table.files().create(table.file()).ok());
        ASSERT_TRUE(table.open(catalogueOpenMode()).ok());
        fillRow(row, "Na\xEFve", -7, 1250, "ab");
        ASSERT_TRUE(table.files().add(table.file()).ok());
        // The extremes of the layout: the largest LONG, a negative amount under one unit, which
        // must keep its sign and zeros as -0.05, and an empty C string.
        fillRow(row, "q\"\\", 2147483647, -5, "");
        ASSERT_TRUE(table.files().add(table.file()).ok());
        ASSERT_TRUE(table.close().ok());
    }

    // SECOND sorts before UNNAMED, so it is the first table of the file.
    const ToolRun first = runShv({"dump", path});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // Ids are shared by the whole file: 1 and 2 went to the book table and its header record, so
    // these rows come after them.
    EXPECT_EQ(first.output,
              "{\"_id\":4,\"S:NAME\":\"Na\xC3\xAFve\",\"S:COUNT\":-7,\"S:PRICE\":\"12.50\","
              "\"S:C\":\"ab\"}\n"
              "{\"_id\":5,\"S:NAME\":\"q\\\"\\\\\",\"S:COUNT\":2147483647,\"S:PRICE\":\"-0.05\","
              "\"S:C\":\"\"}\n");
    const ToolRun named = runShv({"dump", path, "--table", "Second"});
    EXPECT_EQ(named.output, first.output) << named.errors;
    const ToolRun books = runShv({"dump", path, "--table", "UNNAMED"});
    ASSERT_EQ(books.exitCode, 0) << books.errors;
    const std::vector<JsonObject> header = parseDump(books.output);
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(header[0].at("_id")), 2);

    ToolRun checked = runShv({"check", path});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(checked.output.find(" pages, 2 tables, 3 rows"), std::string::npos) << checked.output;

    // Rows appended leave their keys to a later build: sound before and after it.
    {
        // The empty declaration gives no fields, so the layout stored in the file is used. No
        // buffer is bound either; the row is copied into the record buffer of the opened file.
        OpenTable table(engine, path + "\\!SECOND", storage::TableDeclaration{});
        ASSERT_TRUE(table.open(catalogueOpenMode()).ok());
        for (int i = 0; i < 3; ++i) {
            std::fill(table.file().record.begin(), table.file().record.end(), 0);
            fillRow(row, "app" + std::to_string(i), i, i, "x");
            std::copy(row.begin(), row.end(), table.file().record.begin());
            ASSERT_TRUE(table.files().append(table.file()).ok());
        }
        ASSERT_TRUE(table.close().ok());
    }
    checked = runShv({"check", path});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    // One header record, two rows added and three appended.
    EXPECT_NE(checked.output.find(" 2 tables, 6 rows"), std::string::npos) << checked.output;
    {
        OpenTable table(engine, path + "\\!SECOND", storage::TableDeclaration{});
        ASSERT_TRUE(table.open(catalogueOpenMode()).ok());
        // Brings the appended rows into the keys; the check must pass again and the number of rows
        // must not change.
        ASSERT_TRUE(table.files().build(table.file()).ok());
        ASSERT_TRUE(table.close().ok());
    }
    checked = runShv({"check", path});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    // Two added and three appended rows; with no table named, the dump still takes the second
    // table, which sorts first.
    EXPECT_EQ(parseDump(runShv({"dump", path}).output).size(), 5u);
}

} // namespace
} // namespace shv::tool::test
