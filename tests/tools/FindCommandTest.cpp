// shv find: the window's record-image search from the command line.
#include "ToolProcess.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::tool::test {
namespace {

class FindCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = scratch.file("books.shv");
        ASSERT_EQ(runShv({"create", path}).exitCode, 0);
    }
    // Returns the first line printed, which the tests use as the new row's id. Without a line end,
    // find gives npos and substr returns the whole output.
    std::string add(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"add", path});
        const ToolRun run = runShv(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        return run.output.substr(0, run.output.find('\n'));
    }
    // The title goes in unescaped, so it must hold no quote, backslash or control character.
    std::string hit(const std::string& id, const std::string& title) {
        return "{\"_id\":" + id + ",\"MOV:TITLE\":\"" + title + "\"}\n";
    }

    ScratchDirectory scratch;
    std::string path;
};

// The books are added as Walden, Old pond, Pond Life, Café pond but expected by title, so a
// listing in the order of adding would fail. Walden matches through CONTENTS alone, and Old pond
// matches too but is left out because it was added as deleted.
TEST_F(FindCommandTest, ListsLiveHitsInTheFindTabsOrder) {
    const std::string walden =
        add({"--set", "TITLE=Walden", "--set", "AUTHOR=Thoreau", "--set", "CONTENTS=the pond"});
    add({"--set", "TITLE=Old pond", "--set", "AUTHOR=Basho", "--deleted"});
    const std::string life = add({"--set", "TITLE=Pond Life"});
    const std::string cafe = add({"--set", "TITLE=Caf\xC3\xA9 pond"});

    // Without --ignore-case the capital in Pond Life keeps it out; the next search finds it.
    ToolRun run = runShv({"find", path, "pond"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, hit(cafe, "Caf\xC3\xA9 pond") + hit(walden, "Walden"));

    run = runShv({"find", path, "POND", "--ignore-case"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output,
              hit(cafe, "Caf\xC3\xA9 pond") + hit(life, "Pond Life") + hit(walden, "Walden"));

    // The search text has a capital É (C3 89) and the stored title a small é (C3 A9), so folding
    // must reach beyond ASCII letters.
    run = runShv({"find", path, "CAF\xC3\x89", "--ignore-case"});
    EXPECT_EQ(run.output, hit(cafe, "Caf\xC3\xA9 pond"));
    EXPECT_EQ(runShv({"find", path, "nowhere"}).output, "");
}

TEST_F(FindCommandTest, BlankTextAndMissingFileAreRefused) {
    // The catalogue exists here, so exit 2 comes from the blank text and not from the file.
    EXPECT_EQ(runShv({"find", path, "   "}).exitCode, 2);
    const ToolRun missing = runShv({"find", scratch.file("gone.shv"), "x"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.errors.find("File Not Found (2)"), std::string::npos) << missing.errors;
}

} // namespace
} // namespace shv::tool::test
