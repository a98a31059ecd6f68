#pragma once

#include <string_view>

namespace shv::catalogue {

// Why a settings write did not happen. Reads never fail: they fall back to the caller's default.
enum class SettingsError {
    kNone,
    // A section or entry name that is empty, longer than 64 characters or holds a character that
    // would change the file's structure (line break, NUL, "]" in a section, "=" in an entry).
    kInvalidName,
    // A value holding a line break or a NUL byte, or longer than the 1024 characters a read
    // gives back.
    kInvalidValue,
    // No folder for the settings file could be named (neither the override nor a home folder).
    kNoSettingsDirectory,
    // The settings file exists but cannot be read whole (no permission, a folder, too large):
    // rewriting it would lose what it holds, so it is left alone.
    kUnreadableFile,
    // Creating the folder or the new file, writing, flushing or renaming it failed.
    kWriteFailed,
};

// The outcome of a settings write; `systemError` carries the errno of a failed system call.
struct SettingsStatus {
    SettingsError error = SettingsError::kNone;
    int systemError = 0;

    bool ok() const { return error == SettingsError::kNone; }
    explicit operator bool() const { return ok(); }

    static SettingsStatus success() { return {}; }
    static SettingsStatus failure(SettingsError why, int errorNumber = 0) {
        return {why, errorNumber};
    }
};

// A short English description of the error, for logs and error reports.
std::string_view settingsErrorText(SettingsError error);

} // namespace shv::catalogue
