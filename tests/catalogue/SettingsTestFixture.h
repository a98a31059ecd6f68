/*
 * Gives the settings tests a private folder and an environment they can change freely. SetUp
 * creates the folder and points the settings variable at it, the helpers write, read and list
 * files there, and TearDown deletes it. The environment guard is a member, so it saves the old
 * value before SetUp and restores it after TearDown.
 */
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace shv::catalogue::testing {

// Keeps an environment variable as it was before the test.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(std::string name) : name_(std::move(name)) {
        // The text is copied at once, because a later setenv may invalidate the pointer from
        // getenv. An unset variable leaves saved_ empty, which keeps it apart from one set to "".
        if (const char* value = std::getenv(name_.c_str())) {
            saved_ = value;
        }
    }
    ~ScopedEnvironment() {
        if (saved_) {
            ::setenv(name_.c_str(), saved_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    // Each object restores the variable when destroyed, so a copy would restore it a second time,
    // possibly in the middle of a test.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& value) { ::setenv(name_.c_str(), value.c_str(), 1); }
    void unset() { ::unsetenv(name_.c_str()); }

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// Every test gets a fresh temporary folder as its settings folder, so the user's real settings
// are never read or touched.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "shv-settings-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern afterwards
        // holds the real folder name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // A subfolder is used so that tests can put other files in root_, outside the settings
        // folder.
        settingsDir_ = root_ / "config";
        std::filesystem::create_directory(settingsDir_);
        settingsVariable_.set(settingsDir_.string());
    }

    void TearDown() override {
        std::error_code error;
        // A folder without owner permissions could not be emptied. The error code versions keep a
        // failed clean-up from throwing.
        std::filesystem::permissions(settingsDir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(root_, error);
    }

    std::filesystem::path settingsPath(const std::string& name = "shelvarium.ini") const {
        return settingsDir_ / name;
    }

    void writeFile(const std::filesystem::path& path, const std::string& content) const {
        // Binary mode keeps \r\n and NUL bytes exactly as the test gives them.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        // A failure here leaves this helper but not the calling test, which runs on.
        ASSERT_TRUE(out.good()) << path;
    }

    static std::string readFile(const std::filesystem::path& path) {
        // A missing file reads as an empty string, so this cannot tell it from an empty file.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The names in the settings folder, to show that no stray or temporary file is left.
    std::vector<std::string> settingsDirNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(settingsDir_)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order, so sorting makes comparisons with a list
        // dependable.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path root_;
    std::filesystem::path settingsDir_;
    ScopedEnvironment settingsVariable_{"SHELVARIUM_SETTINGS_DIR"};
};

} // namespace shv::catalogue::testing
