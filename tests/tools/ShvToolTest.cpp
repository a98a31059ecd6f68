// Runs the shv tool as a separate process and checks what it prints and returns.
#include "ToolProcess.h"

#include <gtest/gtest.h>
#include <string>

namespace shv::tool::test {
namespace {

TEST(ShvTool, VersionAndHelpSucceed) {
    const ToolRun version = runShv({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("shv ", 0), 0u) << version.output;

    const ToolRun help = runShv({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: shv"), std::string::npos) << help.output;
}

TEST(ShvTool, UnknownCommandOrNoCommandIsUsageError) {
    EXPECT_EQ(runShv({}).exitCode, 2);
    const ToolRun unknown = runShv({"frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.errors.find("unknown command"), std::string::npos) << unknown.errors;
}

} // namespace
} // namespace shv::tool::test
