/*
 * Runs parseArguments over short command lines, with three declared options and one expected file
 * name. The tests cover what is accepted, where options end, and the exact message for each
 * refusal.
 */
#include "tools/shv/Arguments.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::tool {
namespace {

// One option of each kind: a bare switch, one that takes a value and may be given once, and one
// that takes a value and may be repeated.
constexpr OptionDeclaration kOptions[] = {{"force"}, {"table", true}, {"set", true, true}};

catalogue::Result<ParsedArguments> parse(std::vector<std::string> arguments) {
    return parseArguments(arguments, kOptions, 1);
}

TEST(ArgumentsTest, OptionsAndTheFileAreTakenInAnyOrder) {
    const auto parsed =
        parse({"--set", "TITLE=Emma", "books.shv", "--force", "--set=AUTHOR=Jane", "--table", "X"});
    ASSERT_TRUE(parsed.ok()) << parsed.message();
    EXPECT_EQ(parsed->positional(), std::vector<std::string>{"books.shv"});
    EXPECT_TRUE(parsed->has("force"));
    EXPECT_EQ(parsed->value("table"), "X");
    EXPECT_EQ(parsed->values("set"), (std::vector<std::string>{"TITLE=Emma", "AUTHOR=Jane"}));
    // Neither deleted nor missing is declared in kOptions; asking for them gives false and an
    // empty list.
    EXPECT_FALSE(parsed->has("deleted"));
    EXPECT_TRUE(parsed->values("missing").empty());
}

TEST(ArgumentsTest, DoubleDashEndsTheOptions) {
    const auto parsed = parse({"--force", "--", "--odd-name.shv"});
    ASSERT_TRUE(parsed.ok()) << parsed.message();
    EXPECT_EQ(parsed->positional(), std::vector<std::string>{"--odd-name.shv"});
}

TEST(ArgumentsTest, MistakesAreRefusedWithWhatIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"f.shv", "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"f.shv", "--table"}, "option '--table' needs a value"},
        {{"f.shv", "--force", "--force"}, "option '--force' is given twice"},
        {{"f.shv", "--table", "A", "--table=B"}, "option '--table' is given twice"},
        {{"f.shv", "--force=yes"}, "option '--force' takes no value"},
        {{}, "a file name is missing"},
        {{"--force"}, "a file name is missing"},
        {{"a.shv", "b.shv"}, "unexpected argument 'b.shv'"},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.arguments);
        ASSERT_FALSE(parsed.ok()) << c.message;
        EXPECT_EQ(parsed.message(), c.message);
    }
}

} // namespace
} // namespace shv::tool
