/*
 * Runs the settings reader and writer against files that are damaged, too large or out of reach.
 * Two rules are checked throughout: a read that cannot find its entry returns the caller's
 * default, and a refused write leaves the old file byte for byte as it was. Damaged contents go
 * through one parameterized test that reads, writes another entry and reads again. Permission
 * cases change the modes of real files, and failures that are hard to arrange on a disk come from
 * FailingFileSystem, which is handed to writeSetting as its last argument.
 */
#include "SettingsTestFixture.h"
#include "catalogue/SettingsFile.h"
#include "catalogue/SettingsNames.h"

#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

namespace shv::catalogue {
namespace {

using namespace std::string_literals;

using SettingsDamagedFileTest = testing::SettingsTest;

struct DamagedCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only.
    const char* name;
    // A std::string and not a C string, because some contents hold NUL bytes.
    std::string content;
    // What entry b of section a reads as, with the default "dflt".
    std::string expected;
};

// The seed is fixed, so every run tests the same bytes and a failure can be repeated.
std::string binaryGarbage() {
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 4096; ++i) {
        // Unsigned arithmetic wraps around by definition, which this generator relies on. The byte
        // is taken from bits 16 to 23 because the lowest bits of such a generator repeat after
        // short cycles.
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>((state >> 16) & 0xFF);
    }
    return bytes;
}

// WithParamInterface is used instead of TestWithParam because the fixture already brings in the
// gtest base class, and TestWithParam would add it a second time.
class SettingsDamagedContent : public testing::SettingsTest,
                               public ::testing::WithParamInterface<DamagedCase> {};

// Damaged text never crashes the reader: an entry that cannot be found gives the default, and a
// write afterwards keeps every damaged line and still reads back.
TEST_P(SettingsDamagedContent, ReadGivesTheDefaultAndWriteKeepsTheLines) {
    const DamagedCase& c = GetParam();
    writeFile(settingsPath(), c.content);
    EXPECT_EQ(readSetting("a", "b", "dflt", "shelvarium.ini"), c.expected);

    ASSERT_TRUE(writeSetting("field1", "f1", "Name", "shelvarium.ini"));
    const std::string after = readFile(settingsPath());
    // The new entry belongs to a section that none of the contents has, so it must be added behind
    // them. Comparing only the front part leaves the writer free to put a line break before the
    // new section, which contents without a final newline need.
    EXPECT_EQ(after.substr(0, c.content.size()), c.content);
    EXPECT_EQ(readSetting("field1", "f1", "", "shelvarium.ini"), "Name");
    // Reading the first entry again shows that the added text has not changed how the damaged part
    // is understood.
    EXPECT_EQ(readSetting("a", "b", "dflt", "shelvarium.ini"), c.expected);
}

// The s suffix keeps the bytes after a NUL. Without it NulInsideEntry would shrink to a sound
// entry with the value "va" and test nothing. An overlong value is cut to kMaxSettingsValueLength,
// not replaced by the default. The 300,000 characters must stay below kMaxSettingsFileSize, or the
// whole file would be refused and the cut not reached.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsDamagedContent,
    ::testing::Values(DamagedCase{"BinaryGarbage", binaryGarbage(), "dflt"},
                      DamagedCase{"NulBytes", std::string(512, '\0'), "dflt"},
                      DamagedCase{"NulInsideEntry", "[a]\nb=va\0lue\n"s, "dflt"},
                      DamagedCase{"NulInsideHeader", "[\0a]\nb=1\n"s, "dflt"},
                      DamagedCase{"LinesWithoutEquals", "[a]\nb\nvalue\n", "dflt"},
                      DamagedCase{"SectionWithoutBracket", "[a\nb=1\n", "dflt"},
                      DamagedCase{"OnlyBrackets", "[[[[\n]]]]\n[]\n=\n", "dflt"},
                      DamagedCase{"EnormousLine", "[a]\nb=" + std::string(300000, 'x') + "\n",
                                  std::string(kMaxSettingsValueLength, 'x')},
                      DamagedCase{"EnormousLineWithoutNewline", std::string(300000, '['), "dflt"},
                      DamagedCase{"GoodEntryAmidGarbage", "\x01\x02\xff\n[a]\n\xfe=\x80\nb=found\n",
                                  "found"}),
    [](const ::testing::TestParamInfo<DamagedCase>& testCase) { return testCase.param.name; });

TEST_F(SettingsDamagedFileTest, FileTooLargeIsNeitherReadNorOverwritten) {
    // The entry in front is sound and takes 8 bytes, so the file is 8 bytes over the limit.
    // Getting the default shows that the file is refused as a whole and not read up to the limit.
    const std::string huge = "[a]\nb=1\n" + std::string(kMaxSettingsFileSize, 'x');
    writeFile(settingsPath(), huge);
    EXPECT_EQ(readSetting("a", "b", "dflt", "shelvarium.ini"), "dflt");
    const SettingsStatus status = writeSetting("a", "b", "2", "shelvarium.ini");
    // The writer has to read the old content first and stops there; a rewrite from part of the
    // file would lose the rest.
    EXPECT_EQ(status.error, SettingsError::kUnreadableFile);
    EXPECT_EQ(status.systemError, EFBIG);
    EXPECT_EQ(readFile(settingsPath()), huge);
}

TEST_F(SettingsDamagedFileTest, WriteThatWouldMakeTheFileTooLargeIsRefused) {
    // Nine bytes, then the limit less 20, then a newline: the file ends 10 bytes below the limit.
    // It can be read, but an entry with a value of 100 characters no longer fits.
    const std::string before = "[a]\nb=1\n;" + std::string(kMaxSettingsFileSize - 20, 'x') + "\n";
    writeFile(settingsPath(), before);
    // Shows that reading works, so the refusal below can only come from the size of the new
    // content.
    ASSERT_EQ(readSetting("a", "b", "dflt", "shelvarium.ini"), "1");
    const SettingsStatus status = writeSetting("a", "c", std::string(100, 'v'), "shelvarium.ini");
    EXPECT_EQ(status.error, SettingsError::kWriteFailed);
    EXPECT_EQ(status.systemError, EFBIG);
    EXPECT_EQ(readFile(settingsPath()), before);
    EXPECT_EQ(readSetting("a", "b", "dflt", "shelvarium.ini"), "1");
}

TEST_F(SettingsDamagedFileTest, FolderInPlaceOfTheFileGivesDefaultsAndRefusesWrites) {
    std::filesystem::create_directory(settingsPath());
    EXPECT_EQ(readSetting("a", "b", "dflt", "shelvarium.ini"), "dflt");
    // The path exists but cannot be read as a file, so the write ends at the reading step and the
    // folder stays.
    EXPECT_EQ(writeSetting("a", "b", "v", "shelvarium.ini").error, SettingsError::kUnreadableFile);
    EXPECT_TRUE(std::filesystem::is_directory(settingsPath()));
}

TEST_F(SettingsDamagedFileTest, SettingsFolderThatIsAFileRefusesWrites) {
    writeFile(root_ / "plain", "not a folder");
    settingsVariable_.set((root_ / "plain").string());
    EXPECT_EQ(readSetting("a", "b", "dflt", "shelvarium.ini"), "dflt");
    // Here the error is kWriteFailed, unlike a folder in place of the file, where reading the old
    // content already fails.
    EXPECT_EQ(writeSetting("a", "b", "v", "shelvarium.ini").error, SettingsError::kWriteFailed);
    EXPECT_EQ(readFile(root_ / "plain"), "not a folder");
}

// Permission checks do not apply to the superuser; these cases are skipped when they cannot
// be arranged.
TEST_F(SettingsDamagedFileTest, UnreadableFileGivesDefaultsAndIsNotOverwritten) {
    const std::string before = "[a]\nb=secret\n";
    writeFile(settingsPath(), before);
    std::filesystem::permissions(settingsPath(), std::filesystem::perms::none);
    // Asks the system for the effect of the new mode instead of checking the user's id, so other
    // privileges that bypass the mode also lead to a skip.
    if (::access(settingsPath().c_str(), R_OK) == 0) {
        GTEST_SKIP() << "running with permission to read any file";
    }
    EXPECT_EQ(readSetting("a", "b", "dflt", "shelvarium.ini"), "dflt");
    // Even adding a new entry needs the old content; without it the rewrite would drop entry b.
    EXPECT_EQ(writeSetting("a", "c", "v", "shelvarium.ini").error, SettingsError::kUnreadableFile);
    // The mode must allow reading again before the test itself can compare the content.
    std::filesystem::permissions(settingsPath(), std::filesystem::perms::owner_read);
    EXPECT_EQ(readFile(settingsPath()), before);
}

TEST_F(SettingsDamagedFileTest, ReadOnlyFileIsNotReplaced) {
    const std::string before = "[a]\nb=old\n";
    writeFile(settingsPath(), before);
    // Replacing a file by rename needs write permission on its folder, not on the file. The writer
    // must therefore check the file itself, or a read-only one would be replaced without an error.
    std::filesystem::permissions(settingsPath(), std::filesystem::perms::owner_read);
    if (::access(settingsPath().c_str(), W_OK) == 0) {
        GTEST_SKIP() << "running with permission to write any file";
    }
    const SettingsStatus status = writeSetting("a", "b", "new", "shelvarium.ini");
    EXPECT_EQ(status.error, SettingsError::kWriteFailed);
    EXPECT_EQ(status.systemError, EACCES);
    EXPECT_EQ(readFile(settingsPath()), before);
}

TEST_F(SettingsDamagedFileTest, UnwritableFolderLeavesTheOldFileIntact) {
    const std::string before = "[a]\nb=old\n";
    writeFile(settingsPath(), before);
    // Reading and entering the folder stay allowed, so the old file can still be opened, but no
    // new file can be created beside it. The file itself remains writable; the refusal comes from
    // the folder alone.
    std::filesystem::permissions(settingsDir_, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_exec);
    if (::access(settingsDir_.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "running with permission to write any folder";
    }
    const SettingsStatus status = writeSetting("a", "b", "new", "shelvarium.ini");
    EXPECT_EQ(status.error, SettingsError::kWriteFailed);
    EXPECT_EQ(status.systemError, EACCES);
    EXPECT_EQ(readFile(settingsPath()), before);
    EXPECT_EQ(readSetting("a", "b", "", "shelvarium.ini"), "old");
}

// Wraps the real file system and fails one chosen call, the way a full disk, a lost
// permission or a crash would.
class FailingFileSystem final : public SettingsFileSystem {
public:
    // The first three faults must make a write fail; kSyncDirectory alone must not.
    enum class Fault { kCreateDirectories, kWriteHalfway, kRename, kSyncDirectory };
    explicit FailingFileSystem(Fault fault) : fault_(fault) {}

    // Calls that are not to fail reach the real disk, so the tests can inspect what a failed write
    // leaves behind.
    int readFile(const std::string& path, std::size_t limit, std::string& content,
                 unsigned& mode) override {
        return real().readFile(path, limit, content, mode);
    }
    int listDirectory(const std::string& path, std::vector<std::string>& names) override {
        return real().listDirectory(path, names);
    }
    int createDirectories(const std::string& path) override {
        // The methods return an errno value, and the writer is expected to pass it on unchanged as
        // systemError.
        return fault_ == Fault::kCreateDirectories ? EROFS : real().createDirectories(path);
    }
    int writeNewFile(const std::string& path, std::string_view content,
                     std::optional<unsigned> mode) override {
        if (fault_ == Fault::kWriteHalfway) {
            // Leave a partial file, as a write cut short by a full disk does.
            real().writeNewFile(path, content.substr(0, content.size() / 2), mode);
            return ENOSPC;
        }
        return real().writeNewFile(path, content, mode);
    }
    int checkWritable(const std::string& path) override { return real().checkWritable(path); }
    int rename(const std::string& from, const std::string& to) override {
        // Nothing is moved, so the finished temporary file is still there and the writer has to
        // remove it.
        return fault_ == Fault::kRename ? EIO : real().rename(from, to);
    }
    int remove(const std::string& path) override { return real().remove(path); }
    int syncDirectory(const std::string& path) override {
        // Some file systems answer a request to flush a folder with this error.
        return fault_ == Fault::kSyncDirectory ? EINVAL : real().syncDirectory(path);
    }
    std::string finalPath(const std::string& path) override { return real().finalPath(path); }

private:
    static SettingsFileSystem& real() { return realSettingsFileSystem(); }
    Fault fault_;
};

TEST_F(SettingsDamagedFileTest, FailedRewriteLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        FailingFileSystem::Fault fault;
        int systemError;
    };
    // kSyncDirectory is left out because that write counts as done; it has its own test.
    const std::vector<Case> cases = {
        {FailingFileSystem::Fault::kCreateDirectories, EROFS},
        {FailingFileSystem::Fault::kWriteHalfway, ENOSPC},
        {FailingFileSystem::Fault::kRename, EIO},
    };
    const std::string before = "; comment\n[a]\nb=old\n";
    // Written once for all cases: each must leave the file untouched, so the next one starts from
    // the same state.
    writeFile(settingsPath(), before);
    for (const Case& c : cases) {
        FailingFileSystem failing(c.fault);
        const SettingsStatus status =
            writeSetting("a", "b", "new value", "shelvarium.ini", failing);
        EXPECT_EQ(status.error, SettingsError::kWriteFailed);
        EXPECT_EQ(status.systemError, c.systemError);
        EXPECT_EQ(readFile(settingsPath()), before);
        // After a half write or a failed rename a temporary file exists, so this list is right
        // only if the writer has removed it.
        EXPECT_EQ(settingsDirNames(), std::vector<std::string>{"shelvarium.ini"});
    }
}

TEST_F(SettingsDamagedFileTest, FolderThatCannotBeFlushedStillCountsAsWritten) {
    FailingFileSystem failing(FailingFileSystem::Fault::kSyncDirectory);
    // The new content is already in place under its final name by then; the flush only helps it
    // survive a crash.
    ASSERT_TRUE(writeSetting("a", "b", "v", "shelvarium.ini", failing));
    EXPECT_EQ(readFile(settingsPath()), "[a]\nb=v\n");
}

TEST_F(SettingsDamagedFileTest, NoSettingsFolderGivesDefaultsAndAnError) {
    testing::ScopedEnvironment xdg("XDG_CONFIG_HOME");
    testing::ScopedEnvironment home("HOME");
    // All three variables are cleared so that none can supply a folder. The write then reports an
    // error of its own kind, apart from a failed write.
    settingsVariable_.unset();
    xdg.unset();
    home.unset();
    EXPECT_EQ(readSetting("a", "b", "dflt", "shelvarium.ini"), "dflt");
    EXPECT_EQ(writeSetting("a", "b", "v", "shelvarium.ini").error,
              SettingsError::kNoSettingsDirectory);
}

} // namespace
} // namespace shv::catalogue
