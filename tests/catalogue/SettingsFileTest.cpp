/*
 * Checks reading and writing single settings through real files in the fixture's temporary folder.
 * Tests prepare a file or leave it missing, call readSetting or writeSetting, and then compare the
 * file byte for byte or list the folder. Between them they fix how a bare file name is matched
 * without regard to case, which names and values are refused, where long values are cut, and what
 * a rewrite must preserve.
 */
#include "catalogue/SettingsFile.h"

#include "SettingsTestFixture.h"
#include "catalogue/SettingsNames.h"

#include <string>
#include <vector>

namespace shv::catalogue {
namespace {

using namespace std::string_literals;

using SettingsFileTest = testing::SettingsTest;

TEST_F(SettingsFileTest, MissingFileGivesTheDefaultAndTheFirstWriteCreatesIt) {
    // Neither "not" nor "not/yet" exists, so the write has to create two levels of folders before
    // the file.
    const std::filesystem::path folder = settingsDir_ / "not" / "yet";
    settingsVariable_.set(folder.string());
    EXPECT_EQ(readSetting("CurrentFile", "ReelvariumFile", "dflt", "shelvarium.ini"), "dflt");
    EXPECT_FALSE(std::filesystem::exists(folder)); // reading creates nothing

    ASSERT_TRUE(writeSetting("CurrentFile", "ReelvariumFile", "Example.shv", "shelvarium.ini"));
    EXPECT_EQ(readFile(folder / "shelvarium.ini"), "[CurrentFile]\nReelvariumFile=Example.shv\n");
    EXPECT_EQ(readSetting("CurrentFile", "ReelvariumFile", "dflt", "shelvarium.ini"),
              "Example.shv");
}

TEST_F(SettingsFileTest, WriteReplacesTheValueAndKeepsUnrelatedLines) {
    writeFile(settingsPath(), "; written by hand\r\n"
                              "[Window]\r\n"
                              "x = 10\r\n"
                              "garbage line\r\n"
                              "\r\n"
                              "[field1]\r\n"
                              "f1=Old\r\n");
    // The first write replaces a line in place; the second finds no field2 section and appends
    // one. Both must use the file's \r\n endings and leave the garbage line and the blank line
    // alone.
    ASSERT_TRUE(writeSetting("field1", "f1", "New Name", "shelvarium.ini"));
    ASSERT_TRUE(writeSetting("field2", "f2", "Genre", "shelvarium.ini"));
    EXPECT_EQ(readFile(settingsPath()), "; written by hand\r\n"
                                        "[Window]\r\n"
                                        "x = 10\r\n"
                                        "garbage line\r\n"
                                        "\r\n"
                                        "[field1]\r\n"
                                        "f1=New Name\r\n"
                                        "[field2]\r\n"
                                        "f2=Genre\r\n");
    EXPECT_EQ(readSetting("window", "X", "", "shelvarium.ini"), "10");
    // A single name in the folder shows that the rewrite left no helper file behind.
    EXPECT_EQ(settingsDirNames(), std::vector<std::string>{"shelvarium.ini"});
}

TEST_F(SettingsFileTest, SectionEntryAndFileNamesIgnoreCase) {
    // The name on disk matches neither spelling asked for below, so the file is found only if the
    // folder is searched without regard to case.
    writeFile(settingsPath("Shelvarium.INI"), "[FIELD1]\nF1=Heading\n");
    EXPECT_EQ(readSetting("field1", "f1", "", "shelvarium.ini"), "Heading");
    EXPECT_EQ(readSetting("Field1", "f1", "", "SHELVARIUM.ini"), "Heading");

    // A write under another spelling rewrites the existing file and makes no second one.
    ASSERT_TRUE(writeSetting("field1", "F1", "Changed", "shelvarium.ini"));
    EXPECT_EQ(settingsDirNames(), std::vector<std::string>{"Shelvarium.INI"});
    EXPECT_EQ(readFile(settingsPath("Shelvarium.INI")), "[FIELD1]\nF1=Changed\n");
}

TEST_F(SettingsFileTest, NewFileTakesTheLowerCaseNameAndLaterSpellingsFindIt) {
    // No file exists yet, so the requested capitals are dropped and the name on disk becomes
    // shelvarium.ini.
    ASSERT_TRUE(writeSetting("fieldcurr", "fcurr", "US", "Shelvarium.INI"));
    EXPECT_EQ(settingsDirNames(), std::vector<std::string>{"shelvarium.ini"});
    EXPECT_EQ(readSetting("fieldcurr", "fcurr", "", "shelvarium.ini"), "US");
}

TEST_F(SettingsFileTest, OfSeveralSpellingsTheLowerCaseFileWins) {
    // The two files are separate only on a file system that distinguishes case. The name asked for
    // matches neither exactly, so the lower-case file has to win by rule and not by an exact
    // match.
    writeFile(settingsPath("SHELVARIUM.INI"), "[a]\nb=upper\n");
    writeFile(settingsPath("shelvarium.ini"), "[a]\nb=lower\n");
    EXPECT_EQ(readSetting("a", "b", "", "Shelvarium.INI"), "lower");
}

TEST_F(SettingsFileTest, FileWithDirectoryIsUsedAsGiven) {
    // A name with a directory part bypasses the settings folder, and its capitals stay as given
    // instead of being lowered.
    const std::filesystem::path elsewhere = root_ / "Other.INI";
    ASSERT_TRUE(writeSetting("a", "b", "c", elsewhere.string()));
    EXPECT_EQ(readFile(elsewhere), "[a]\nb=c\n");
    EXPECT_EQ(readSetting("a", "b", "", elsewhere.string()), "c");
    EXPECT_FALSE(std::filesystem::exists(settingsPath("other.ini")));
    // No case matching for a path given in full.
    EXPECT_EQ(readSetting("a", "b", "none", (root_ / "other.ini").string()), "none");
}

TEST_F(SettingsFileTest, ValuesKeepInnerBlanksAndLoseSurroundingOnes) {
    // Section, entry and value are all trimmed before writing, while the two blanks inside the
    // value remain.
    ASSERT_TRUE(writeSetting(" field10 ", " f10 ", "   Publish  Date   ", "shelvarium.ini"));
    EXPECT_EQ(readFile(settingsPath()), "[field10]\nf10=Publish  Date\n");
    EXPECT_EQ(readSetting("field10", "f10", "", "shelvarium.ini"), "Publish  Date");
}

TEST_F(SettingsFileTest, ValueReadIsCutTo1024CharactersAndToTheVariable) {
    // The value has 1100 characters. Cut to 1024, it keeps the 1000 a's and the first 24 b's.
    const std::string longValue = std::string(1000, 'a') + std::string(100, 'b');
    writeFile(settingsPath(), "[a]\nb=" + longValue + "\n");
    EXPECT_EQ(readSetting("a", "b", "", "shelvarium.ini"), longValue.substr(0, 1024));

    // This overload stores its result in the variable, which holds 9 characters here. The default
    // goes through the same cut: "A default too long" becomes "A default".
    FixedString<9> caption;
    readSetting("a", "b", "", caption, "shelvarium.ini");
    EXPECT_EQ(caption.text(), "aaaaaaaaa");
    readSetting("a", "missing", "A default too long", caption, "shelvarium.ini");
    EXPECT_EQ(caption.text(), "A default");
}

TEST_F(SettingsFileTest, BadNamesAndValuesAreRefusedAndChangeNothing) {
    const std::string before = "[a]\nb=kept\n";
    writeFile(settingsPath(), before);
    const std::string name64(64, 'n');
    const std::string name65(65, 'n');

    struct Case {
        // Names and values are owned strings, so the row with a NUL keeps the bytes after it.
        std::string section, entry, value;
        SettingsError expected;
        // A refused name reads as the default, because reading finds nothing under it either. A
        // refused value leaves the old one in place, so a/b still reads "kept".
        std::string readAfter; // what the entry reads as afterwards, with the default "dflt"
    };
    const std::vector<Case> cases = {
        {name65, "b", "v", SettingsError::kInvalidName, "dflt"},
        {"a", name65, "v", SettingsError::kInvalidName, "dflt"},
        {"", "b", "v", SettingsError::kInvalidName, "dflt"},
        {"a", "   ", "v", SettingsError::kInvalidName, "dflt"},
        {"a]", "b", "v", SettingsError::kInvalidName, "dflt"},
        {"a", "b=c", "v", SettingsError::kInvalidName, "dflt"},
        {"a", "[b", "v", SettingsError::kInvalidName, "dflt"},
        {"a", ";b", "v", SettingsError::kInvalidName, "dflt"},
        {"a\nb", "b", "v", SettingsError::kInvalidName, "dflt"},
        {"a", "b", "two\nlines", SettingsError::kInvalidValue, "kept"},
        {"a", "b", "cr\rhere", SettingsError::kInvalidValue, "kept"},
        {"a", "b", "nul\0here"s, SettingsError::kInvalidValue, "kept"},
        {"a", "b", std::string(kMaxSettingsValueLength + 1, 'v'), SettingsError::kInvalidValue,
         "kept"},
        // A value smuggling in a section must not be able to replace the catalogue path.
        {"field1", "f1", "x\n[CurrentFile]\nReelvariumFile=/etc/passwd",
         SettingsError::kInvalidValue, "dflt"},
    };
    for (const Case& c : cases) {
        // Each refusal must report its own kind of error, and the read after it shows that nothing
        // was stored under those names.
        const SettingsStatus status = writeSetting(c.section, c.entry, c.value, "shelvarium.ini");
        EXPECT_EQ(status.error, c.expected) << c.section << "/" << c.entry;
        EXPECT_EQ(readSetting(c.section, c.entry, "dflt", "shelvarium.ini"), c.readAfter);
    }
    // Must come before the valid write below, which does change the file. Comparing all bytes also
    // catches stray lines that the reads in the loop would miss.
    EXPECT_EQ(readFile(settingsPath()), before);
    // An empty file name is reported as a bad name, just like an empty section or entry.
    EXPECT_EQ(writeSetting("a", "b", "v", "").error, SettingsError::kInvalidName);

    // 64 characters is still a name, 1024 still a value.
    const std::string value1024(kMaxSettingsValueLength, 'v');
    ASSERT_TRUE(writeSetting(name64, name64, value1024, "shelvarium.ini"));
    EXPECT_EQ(readSetting(name64, name64, "", "shelvarium.ini"), value1024);
}

TEST_F(SettingsFileTest, OverlongNamesInTheFileAreNeverMatched) {
    const std::string name65(65, 'n');
    writeFile(settingsPath(), "[" + name65 + "]\n" + name65 + "=v\n");
    EXPECT_EQ(readSetting(name65, name65, "dflt", "shelvarium.ini"), "dflt");
    // Dropping one character leaves 64 n's, a valid name. It would match if the 65 characters in
    // the file were cut to 64 before comparing, so overlong names must be skipped, not shortened.
    EXPECT_EQ(readSetting(name65.substr(1), name65.substr(1), "dflt", "shelvarium.ini"), "dflt");
}

TEST_F(SettingsFileTest, RewriteFollowsASymbolicLinkAndKeepsIt) {
    const std::filesystem::path real = root_ / "real.ini";
    writeFile(real, "[a]\nb=1\n");
    // The settings name is a link to a file outside the settings folder. Replacing the link itself
    // with a new file would leave real.ini at b=1, so both the link and its target are checked.
    std::filesystem::create_symlink(real, settingsPath());
    ASSERT_TRUE(writeSetting("a", "b", "2", "shelvarium.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(settingsPath()));
    EXPECT_EQ(readFile(real), "[a]\nb=2\n");
}

TEST_F(SettingsFileTest, RewriteKeepsThePermissionsOfTheFile) {
    writeFile(settingsPath(), "[a]\nb=1\n");
    // Access is narrowed to the owner. A rewrite that made a new file with ordinary default
    // permissions would commonly let others read it, and the exact comparison below would fail.
    std::filesystem::permissions(settingsPath(), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_write);
    ASSERT_TRUE(writeSetting("a", "b", "2", "shelvarium.ini"));
    EXPECT_EQ(std::filesystem::status(settingsPath()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

} // namespace
} // namespace shv::catalogue
