// shv export and shv import as users run them: the records converted, the files they make, and
// the error text and code when a conversion cannot run.
#include "ToolProcess.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace shv::tool::test {
namespace {

const std::string kExampleCsv = std::string(SHV_TEST_DATA_DIR) + "/../../examples/Example.csv";

// The rows of a dump without their record ids, which an import issues anew.
std::vector<JsonObject> rowsWithoutIds(const std::string& dump) {
    std::vector<JsonObject> rows = parseDump(dump);
    for (JsonObject& row : rows) {
        row.erase("_id");
    }
    return rows;
}

// Each test gets a fixture object of its own, and with it its own scratch member, so tests can use
// the same file names.
class ConversionCommandsTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
};

TEST_F(ConversionCommandsTest, TheExampleCollectionImportsChecksAndExportsAsItWas) {
    const std::string shv = scratch.file("Example.shv");
    const ToolRun imported = runShv({"import", kExampleCsv, shv});
    ASSERT_EQ(imported.exitCode, 0) << imported.errors;
    // The only output is the number of records converted. The header record counts as one of the
    // 107.
    EXPECT_EQ(imported.output, "107\n");
    EXPECT_EQ(imported.errors, "");

    const ToolRun checked = runShv({"check", shv});
    EXPECT_EQ(checked.exitCode, 0) << checked.output << checked.errors;
    EXPECT_NE(checked.output.find("107 rows"), std::string::npos) << checked.output;

    const std::string csv = scratch.file("Example.CSV");
    const ToolRun exported = runShv({"export", shv, csv});
    ASSERT_EQ(exported.exitCode, 0) << exported.errors;
    EXPECT_EQ(exported.output, "107\n");
    // The example is kept exactly as an export writes it.
    EXPECT_EQ(fileBytes(csv), fileBytes(kExampleCsv));

    const ToolRun dump = runShv({"dump", shv});
    ASSERT_EQ(dump.exitCode, 0);
    const std::vector<JsonObject> rows = parseDump(dump.output);
    ASSERT_EQ(rows.size(), 107u);
    EXPECT_EQ(std::get<std::string>(rows[0].at("MOV:TITLE")), ""); // the header record
    EXPECT_NE(std::get<std::string>(rows[1].at("MOV:TITLE")), "");
}

TEST_F(ConversionCommandsTest, ExportThenImportGivesBackEveryRecordInOrder) {
    const std::string shv = scratch.file("books.shv");
    ASSERT_EQ(runShv({"create", shv}).exitCode, 0);
    // The texts are chosen to strain the CSV quoting: commas, single and doubled quotes, line
    // breaks inside a value, an empty line, a trailing comma, leading spaces and characters
    // outside ASCII. Two entries share title and author, and two are added as deleted.
    const std::vector<std::vector<std::string>> adds = {
        {"--set", "TITLE=Dune", "--set", "AUTHOR=Frank Herbert", "--set",
         "CONTENTS=First, with a comma\r\nSecond \"quoted\"\r\n\r\n\"\",", "--set",
         "BUYPRICE=-12.5", "--set", "LOCATION=  Study, shelf 3"},
        {"--set", "TITLE=Dune", "--set", "AUTHOR=Frank Herbert", "--deleted"},
        {"--set", "TITLE=Caf\xC3\xA9 \"au\" lait", "--set", "AUTHOR=\xC3\x89mile", "--set",
         "VALUE=99999.99", "--set", "CAST=a,b,\"c\""},
        {"--set", "TITLE=Withdrawn", "--deleted"},
        {"--set", "AUTHOR=Untitled"},
    };
    for (const auto& add : adds) {
        std::vector<std::string> arguments{"add", shv};
        arguments.insert(arguments.end(), add.begin(), add.end());
        const ToolRun run = runShv(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
    // A superseded version: the first Dune marked deleted in place, as a save marks it.
    ASSERT_EQ(runShv({"put", shv, "--id", "3", "--set", "DELETED=1"}).exitCode, 0);

    const std::string csv = scratch.file("books.CSV");
    const ToolRun exported = runShv({"export", shv, csv});
    ASSERT_EQ(exported.exitCode, 0) << exported.errors;
    EXPECT_EQ(exported.output, "6\n");
    const std::string again = scratch.file("again.shv");
    const ToolRun imported = runShv({"import", csv, again});
    ASSERT_EQ(imported.exitCode, 0) << imported.errors;
    EXPECT_EQ(imported.output, "6\n");

    const ToolRun before = runShv({"dump", shv});
    const ToolRun after = runShv({"dump", again});
    ASSERT_EQ(before.exitCode, 0);
    ASSERT_EQ(after.exitCode, 0);
    const std::vector<JsonObject> original = rowsWithoutIds(before.output);
    ASSERT_EQ(original.size(), 6u);
    // Rows are compared by position, so a record that came back in another place would fail as
    // surely as a changed one.
    EXPECT_EQ(rowsWithoutIds(after.output), original);
    // Row 1 was marked by the put and row 2 was added with --deleted; both marks have to survive
    // the trip.
    EXPECT_EQ(std::get<std::int64_t>(original[1].at("MOV:DELETED")), 1);
    EXPECT_EQ(std::get<std::int64_t>(original[2].at("MOV:DELETED")), 1);
    EXPECT_EQ(runShv({"check", again}).exitCode, 0);
}

TEST_F(ConversionCommandsTest, ImportReplacesTheCatalogueTableOfAnExistingFile) {
    const std::string shv = scratch.file("books.shv");
    ASSERT_EQ(runShv({"create", shv}).exitCode, 0);
    ASSERT_EQ(runShv({"add", shv, "--set", "TITLE=Old"}).exitCode, 0);
    const std::string csv = scratch.file("list.csv");
    // The last line has no line end and must still count as a record.
    writeFileBytes(csv, {'"', 'N', 'e', 'w', '"', '\r', '\n', '"', 'T', 'w', 'o', '"'});
    const ToolRun imported = runShv({"import", csv, shv});
    ASSERT_EQ(imported.exitCode, 0) << imported.errors;
    EXPECT_EQ(imported.output, "2\n");
    const std::vector<JsonObject> rows = parseDump(runShv({"dump", shv}).output);
    // The old table also held two rows, the header record and Old, so the count alone would not
    // show a replacement. The titles below do.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<std::string>(rows[0].at("MOV:TITLE")), "New");
    EXPECT_EQ(std::get<std::string>(rows[1].at("MOV:TITLE")), "Two");
    EXPECT_EQ(runShv({"check", shv}).exitCode, 0);
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST_F(ConversionCommandsTest, ASpreadsheetsBooksGetTheListTextsASaveWouldGiveThem) {
    // Title, category and author columns only; the first line becomes the header record.
    const std::string csv = scratch.file("sheet.csv");
    // The empty columns put the category sixth and the author seventh. The Beowulf line stops
    // after its category, so its author is missing altogether.
    writeFileBytes(csv, bytesOf("Header\r\nDune,,,,,SF,Frank Herbert\r\nBeowulf,,,,,Poetry\r\n"));
    const std::string shv = scratch.file("sheet.shv");
    const ToolRun imported = runShv({"import", csv, shv});
    ASSERT_EQ(imported.exitCode, 0) << imported.errors;
    const std::vector<JsonObject> rows = parseDump(runShv({"dump", shv}).output);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<std::string>(rows[1].at("MOV:TITLEKEY")), "Dune (Frank Herbert)");
    EXPECT_EQ(std::get<std::string>(rows[1].at("MOV:AUTHORKEY")), "Frank Herbert (Dune)");
    // Without an author the title text keeps its empty brackets, while the author text stays
    // blank.
    EXPECT_EQ(std::get<std::string>(rows[2].at("MOV:TITLEKEY")), "Beowulf ()");
    EXPECT_EQ(std::get<std::string>(rows[2].at("MOV:AUTHORKEY")), "");
    EXPECT_EQ(runShv({"check", shv}).exitCode, 0);
}

TEST_F(ConversionCommandsTest, AValueTooLargeForItsFieldFailsTheImportWithItsLineAndColumn) {
    const std::string csv = scratch.file("prices.csv");
    writeFileBytes(csv, bytesOf("\"Header\"\r\n\"Cheap\",\"\",1.50\r\n"
                                "\"Dear\",\"\",123456789\r\n\"After\"\r\n"));
    const std::string shv = scratch.file("prices.shv");
    // A catalogue of that name made before.
    const std::string before = scratch.file("before.csv");
    writeFileBytes(before, bytesOf("\"Header\"\r\n\"Kept\",\"\",2.50\r\n"));
    ASSERT_EQ(runShv({"import", before, shv}).exitCode, 0);
    const std::vector<JsonObject> old = parseDump(runShv({"dump", shv}).output);
    const ToolRun run = runShv({"import", csv, shv});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("Invalid Data File (36): The value 123456789 in line 3, column 3 "
                              "does not fit its field; nothing was imported (2 records read before "
                              "it)"),
              std::string::npos)
        << run.errors;
    // The import made nothing: the catalogue made before is as it was, and only it is there.
    const std::vector<JsonObject> rows = parseDump(runShv({"dump", shv}).output);
    ASSERT_EQ(rows.size(), 2u);
    // The record ids are left in for this comparison, so a table rebuilt with the same books under
    // new ids would not pass.
    EXPECT_EQ(rows, old);
    EXPECT_EQ(std::get<std::string>(rows[1].at("MOV:TITLE")), "Kept");
    EXPECT_EQ(runShv({"check", shv}).exitCode, 0);
    // Counting all entries in the directory finds a leftover under whatever name the import might
    // have used. The three expected are prices.csv, before.csv and prices.shv.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(shv).parent_path())) {
        ++files;
    }
    EXPECT_EQ(files, 3u) << "the two texts and the catalogue, nothing of the failed import";
}

TEST_F(ConversionCommandsTest, AFileWithLineFeedLineEndsImportsOneRecordPerLine) {
    const std::string csv = scratch.file("unix.csv");
    // The line feed after Emma ends the third record and does not begin a fourth.
    writeFileBytes(csv, bytesOf("\"Header\"\n\"Dune\",\"\",12.50\n\"Emma\"\n"));
    const std::string shv = scratch.file("unix.shv");
    const ToolRun run = runShv({"import", csv, shv});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "3\n");
    const std::vector<JsonObject> rows = parseDump(runShv({"dump", shv}).output);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<std::string>(rows[1].at("MOV:TITLE")), "Dune");
    EXPECT_EQ(std::get<std::string>(rows[2].at("MOV:TITLE")), "Emma");
}

TEST_F(ConversionCommandsTest, FailuresExitWithTwoAndTheErrorsTextAndCode) {
    const std::string shv = scratch.file("books.shv");
    ASSERT_EQ(runShv({"create", shv}).exitCode, 0);
    // Taken before the cases run and compared after them all, since several name this catalogue as
    // source or target.
    const std::vector<std::uint8_t> original = fileBytes(shv);

    // Each case gives the command, its source and its target, in that order; the checks below use
    // the first and the third. A missing source and a missing target directory give different
    // errors, 2 and 3.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"import", scratch.file("missing.csv"), scratch.file("new.shv")}, "File Not Found (2)"},
        {{"export", scratch.file("missing.shv"), scratch.file("new.csv")}, "File Not Found (2)"},
        {{"export", shv, scratch.file("nowhere/books.csv")}, "Path Not Found (3)"},
        // The source itself as the target: refused while the source is open, nothing lost.
        {{"export", shv, shv}, "Access Denied (5)"},
        {{"import", shv, shv}, "Access Denied (5)"},
        {{"import", scratch.file("missing.csv"), shv}, "File Not Found (2)"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runShv(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments[0] << " " << c.arguments[2];
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // The error has to begin with the program and command names, so nothing may be printed
        // before them.
        EXPECT_EQ(run.errors.rfind("shv: " + c.arguments[0] + ": ", 0), 0u) << run.errors;
        EXPECT_EQ(run.output, "");
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.file("new.shv")));
    EXPECT_FALSE(std::filesystem::exists(scratch.file("new.csv")));
    // This also covers the import from a missing source: the existing target must not be emptied
    // before the source has been opened.
    EXPECT_EQ(fileBytes(shv), original);

    // One file name too few for each command, then one too many. The exit code is the same 2 as
    // for a failed conversion, so the usage text is what tells the two apart.
    for (const std::vector<std::string>& usage : std::vector<std::vector<std::string>>{
             {"export", shv}, {"import", shv}, {"export", shv, "a.csv", "b.csv"}}) {
        const ToolRun run = runShv(usage);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find("Usage: shv " + usage[0]), std::string::npos) << run.errors;
    }
}

} // namespace
} // namespace shv::tool::test
