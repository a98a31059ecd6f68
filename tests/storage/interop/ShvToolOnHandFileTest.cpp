// The shv tool, run as a separate process, on catalogue files written by the tests' own
// writer: check finds them sound, dump shows their rows.
#include "HandFile.h"
#include "HandTables.h"
#include "tests/tools/ToolProcess.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace shv::storage::interop {
namespace {

using tool::test::runShv;
using tool::test::ToolRun;

// Splits tool output into its non-empty lines, so blank lines do not count as rows: "a\n\nb\n"
// gives two.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

// Gives each test a directory of its own, removed with everything in it when the test ends.
class ShvToolOnHandFileTest : public ::testing::Test {
protected:
    std::filesystem::path directory;

    void SetUp() override {
        // The process id keeps test processes running at the same time apart, and the counter
        // keeps apart the tests within one process, as in shv-interop-4711-2.
        static std::atomic<int> counter{0};
        directory = std::filesystem::temp_directory_path() /
                    ("shv-interop-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(directory);
    }
    void TearDown() override {
        // With an error code passed in, remove_all reports a failed removal there instead of
        // throwing, so leftovers do not fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    // An existing file of the same name is replaced. The stream closes as the function returns, so
    // the bytes are written out before the caller starts the tool on the path.
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = (directory / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

TEST_F(ShvToolOnHandFileTest, CheckIsOkAndDumpShowsEveryRowOfBothTables) {
    HandTable books = books::table("UNNAMED", 2, books::sampleBooks(10));
    HandTable extra = people::table("PEOPLE", 5, 40, 12);
    // The options make an unusual layout on purpose: pages in reversed order with gaps, junk after
    // the end, and two framings that alternate from page to page. The tool has to read it all the
    // same.
    HandFileOptions options;
    options.shape = {{3, 5}, {2, 3}};
    options.placement.gapUnits = 4;
    options.placement.order = Placement::Order::Reversed;
    options.placement.trailingJunk = 1000;
    // The stored last identifier lies 9 above the largest one in use, so a reader may not expect
    // the two to be equal.
    options.lastIdentifier = largestIdentifier({&books, &extra}) + 9;
    options.style = [](std::size_t i, const HandPage&) {
        PageStyle s;
        s.framing = i % 2 == 0 ? Framing::BothLengthsNoShare : Framing::HalfShare;
        s.packing.nonMinimalCounts = true;
        s.packing.splitRunsAbove = 700;
        s.packing.finalZero = false;
        return s;
    };
    const HandLayout layout = layOut(entriesOf({&books, &extra}), options);
    const std::string path = write("hand.shv", layout.fileBytes());

    const ToolRun check = runShv({"check", path});
    EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "begins with" test.
    EXPECT_EQ(check.output.rfind("OK: ", 0), 0u) << check.output << check.errors;
    // The leading space matters: without it, "12 tables, 20 rows" would pass too.
    EXPECT_NE(check.output.find(" 2 tables, 20 rows"), std::string::npos)
        << check.output << check.errors;

    const ToolRun dumpBooks = runShv({"dump", path, "--table", "UNNAMED"});
    ASSERT_EQ(dumpBooks.exitCode, 0) << dumpBooks.output << dumpBooks.errors;
    const std::vector<std::string> bookLines = lines(dumpBooks.output);
    // Has to be fatal: the loop below steps through the model once per line and would run past its
    // end if there were more lines than rows.
    ASSERT_EQ(bookLines.size(), books.rows.size()) << dumpBooks.output;
    auto id = books.rows.begin();
    for (const std::string& line : bookLines) {
        // Lines must come in id order. The comma after the number ends the match, so id 1 is not
        // taken for id 12.
        EXPECT_EQ(line.rfind("{\"_id\":" + std::to_string(id->first) + ",", 0), 0u) << line;
        ++id;
    }
    EXPECT_NE(bookLines[0].find("\"The Hobbit\""), std::string::npos) << bookLines[0];
    EXPECT_NE(bookLines[4].find("\"-3.50\""), std::string::npos) << bookLines[4];

    const ToolRun dumpPeople = runShv({"dump", path}); // the first table by name: PEOPLE
    ASSERT_EQ(dumpPeople.exitCode, 0) << dumpPeople.output;
    EXPECT_EQ(lines(dumpPeople.output).size(), extra.rows.size()) << dumpPeople.output;
    EXPECT_NE(dumpPeople.output.find("\"anna\""), std::string::npos) << dumpPeople.output;

    // The tool only read: the file, junk after its end included, is as written.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const Bytes after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, layout.fileBytes());
}

// A book table whose index pages carry a separator raised above the entries of its own child
// (one damaged file per separator): dump, export and a full build end with error 90 or
// succeed, and never repeat a row; the check reports the damage.
TEST_F(ShvToolOnHandFileTest, CommandsEndOnAFileWithARaisedSeparator) {
    const HandTable books = books::table("UNNAMED", 2, books::sampleBooks(10));
    HandFileOptions options;
    options.shape = {{3}, {3}};
    options.lastIdentifier = largestIdentifier({&books});
    const HandLayout layout = layOut(entriesOf({&books}), options);
    // Counts the runs that ended with error 90. The check after the loops needs at least one, so
    // the test cannot pass by finding no separator to raise or no command that notices.
    std::size_t reported = 0;
    for (std::size_t page = 0; page < layout.pages.size(); ++page) {
        const HandPage& index = layout.pages[page];
        // The level test sits in the loop condition, so pages of other levels get no pass at all.
        // Position 0 is left out.
        for (std::size_t position = 1; index.level == 1 && position < index.entries.size();
             ++position) {
            if (layout.pages[index.childIndex[position]].entries.size() < 2) {
                continue;
            }
            // The damaged files share one name, so this trace is what tells in a failure message
            // which separator was raised.
            SCOPED_TRACE("page " + std::to_string(page) + " separator " + std::to_string(position));
            // The file is made afresh from the unchanged layout, so damage from earlier passes
            // does not add up.
            const std::string path =
                write("raised.shv", withRaisedSeparator(layout, page, position).fileBytes());
            const std::string csv = (directory / "raised.csv").string();
            const ToolRun dump = runShv({"dump", path});
            const ToolRun exported = runShv({"export", path, csv});
            const ToolRun check = runShv({"check", path});
            // The build comes last because it is the command meant to write to the catalogue; the
            // other three see the file exactly as damaged.
            const ToolRun build = runShv({"build", path, "--full"});
            for (const ToolRun* run : {&dump, &exported, &build}) {
                EXPECT_TRUE(run->exitCode == 0 || run->exitCode == 2) << run->errors;
                if (run->exitCode == 2 && run->errors.find("(90, status") != std::string::npos) {
                    ++reported;
                }
            }
            EXPECT_LE(lines(dump.output).size(), books.rows.size() + 1) << "a row repeated";
            EXPECT_EQ(check.exitCode, 1) << check.output;
        }
    }
    EXPECT_GT(reported, 0u);
}

TEST_F(ShvToolOnHandFileTest, CheckReadsAPendingCompleteLogThrough) {
    HandTable before = people::table("PEOPLE", 3, 7, 20);
    HandTable after = before;
    // Drops the row with the lowest id, so the old state has 20 rows and the new one 19. The row
    // count alone then tells which state the tool read.
    after.rows.erase(after.rows.begin());
    HandFileOptions o;
    o.lastIdentifier = largestIdentifier({&before});
    o.shape = {{4}, {3}};
    const HandLayout oldLayout = layOut(before.entries(), o);
    // The same options are reused, so both layouts keep one last identifier, while the new shape
    // and commit counter apply to the new layout only.
    o.shape = {{6}, {2}};
    o.commitCounter = 3;
    const HandLayout newLayout = layOut(after.entries(), o);
    const std::string path = write("log.shv", pendingCommitFile(oldLayout, newLayout));

    const ToolRun check = runShv({"check", path});
    EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
    // 19 means the pending state was used; a tool that passed over the log would report 20.
    EXPECT_NE(check.output.find(" 1 tables, 19 rows"), std::string::npos)
        << check.output << check.errors;
    const ToolRun dump = runShv({"dump", path});
    ASSERT_EQ(dump.exitCode, 0) << dump.output;
    EXPECT_EQ(lines(dump.output).size(), after.rows.size());
}

} // namespace
} // namespace shv::storage::interop
