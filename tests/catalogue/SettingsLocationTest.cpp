/*
 * Checks where the settings file is placed, which depends on three environment variables and on
 * whether the file name carries a folder. The tests set or unset the variables, then either ask
 * for the folder or path directly or write a setting and look for the file.
 */
#include "catalogue/SettingsLocation.h"

#include "SettingsTestFixture.h"
#include "catalogue/SettingsFile.h"

#include <string>

namespace shv::catalogue {
namespace {

class SettingsLocationTest : public testing::SettingsTest {
protected:
    // These guards put the user's own values back after each test. Without them a changed HOME
    // would leak into later tests in the same process.
    testing::ScopedEnvironment xdg_{"XDG_CONFIG_HOME"};
    testing::ScopedEnvironment home_{"HOME"};
};

TEST_F(SettingsLocationTest, FolderIsChosenInOrderOfPrecedence) {
    struct Case {
        const char* override;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // A null pointer means the variable is unset and "" means set but empty; both fall through to
    // the next choice. A trailing slash must not be doubled: "/x/" gives "/x/Shelvarium". With
    // nothing set the result is empty.
    const Case cases[] = {
        {"/o", "/x", "/h", "/o"},
        {nullptr, "/x", "/h", "/x/Shelvarium"},
        {"", "/x/", "/h", "/x/Shelvarium"},
        {nullptr, "relative", "/h", "/h/.config/Shelvarium"}, // a relative XDG folder is ignored
        {nullptr, nullptr, "/h", "/h/.config/Shelvarium"},
        {nullptr, "", "/h/", "/h/.config/Shelvarium"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        c.override ? settingsVariable_.set(c.override) : settingsVariable_.unset();
        c.xdg ? xdg_.set(c.xdg) : xdg_.unset();
        c.home ? home_.set(c.home) : home_.unset();
        // The folder must be worked out from the environment on every call, since a remembered
        // result from the first row would fail the second.
        EXPECT_EQ(settingsDirectory(), c.expected);
    }
}

TEST_F(SettingsLocationTest, WithoutOverrideTheFileGoesToTheConfigurationFolder) {
    // SetUp has pointed this variable at the temporary folder, and it takes precedence over the
    // other two.
    settingsVariable_.unset();
    xdg_.unset();
    // HOME lies below root_, so the write stays inside the temporary folder and has to create the
    // missing folders itself.
    home_.set((root_ / "home").string());
    ASSERT_TRUE(writeSetting("a", "b", "c", "shelvarium.ini"));
    EXPECT_EQ(readFile(root_ / "home" / ".config" / "Shelvarium" / "shelvarium.ini"), "[a]\nb=c\n");

    xdg_.set((root_ / "xdg").string());
    ASSERT_TRUE(writeSetting("a", "b", "d", "Shelvarium.INI"));
    EXPECT_EQ(readFile(root_ / "xdg" / "Shelvarium" / "shelvarium.ini"), "[a]\nb=d\n");
}

TEST_F(SettingsLocationTest, PathsGivenWithAFolderAreNotMoved) {
    const std::optional<SettingsPath> relative =
        resolveSettingsPath("sub/Settings.INI", realSettingsFileSystem());
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->path, "sub/Settings.INI");
    EXPECT_EQ(relative->directory, "sub");
    EXPECT_FALSE(relative->createDirectory);

    // The parent of a file at the top is "/", not an empty path.
    const std::optional<SettingsPath> top = resolveSettingsPath("/x.ini", realSettingsFileSystem());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->directory, "/");

    EXPECT_FALSE(resolveSettingsPath("", realSettingsFileSystem()));
}

} // namespace
} // namespace shv::catalogue
