/*
 * Turns a settings file name into a path and its folder without creating anything. A name
 * containing a slash skips both the environment and the folder listing; a bare one gets its folder
 * from settingsDirectory and its spelling from spellingInDirectory. Nothing is cached, so each
 * call sees the current environment and folder.
 */
#include "catalogue/SettingsLocation.h"

#include "catalogue/SettingsNames.h"
#include "storage/table/AsciiCase.h"

#include <cstdlib>
#include <vector>

namespace shv::catalogue {

namespace {

// An unset variable and an empty one both give an empty string, so callers treat them alike.
std::string environment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::string(value) : std::string();
}

std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = storage::lowerAscii(c);
    }
    return result;
}

std::string joinPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

// The on-disk spelling of a bare file name in `directory`. Of several spellings (possible on a
// case-sensitive file system) the lower-case one wins, else the smallest, so that every run
// picks the same file.
std::string spellingInDirectory(const std::string& directory, std::string_view fileName,
                                SettingsFileSystem& fileSystem) {
    const std::string canonical = lowerAscii(fileName);
    std::vector<std::string> names;
    // A folder that cannot be listed, such as one not created yet, is no error here: the
    // lower-case name is used.
    if (fileSystem.listDirectory(directory, names) != 0) {
        return canonical;
    }
    std::optional<std::string> chosen;
    for (const std::string& name : names) {
        if (!storage::equalsIgnoringAsciiCase(name, fileName)) {
            continue;
        }
        if (name == canonical) {
            return name;
        }
        // Uppercase letters sort first in byte order, so "SHELVARIUM.INI" beats "Shelvarium.INI",
        // whatever order the listing has.
        if (!chosen || name < *chosen) {
            chosen = name;
        }
    }
    return chosen.value_or(canonical);
}

} // namespace

std::string settingsDirectory() {
    if (std::string overridden = environment(kSettingsDirectoryVariable); !overridden.empty()) {
        return overridden;
    }
    // A relative value is passed over and HOME is tried next.
    if (const std::string config = environment("XDG_CONFIG_HOME");
        !config.empty() && config.front() == '/') {
        return joinPath(config, kSettingsFolderName);
    }
    if (const std::string home = environment("HOME"); !home.empty()) {
        return joinPath(joinPath(home, ".config"), kSettingsFolderName);
    }
    return {};
}

std::optional<SettingsPath> resolveSettingsPath(std::string_view fileName,
                                                SettingsFileSystem& fileSystem) {
    if (fileName.empty()) {
        return std::nullopt;
    }
    if (const std::size_t slash = fileName.rfind('/'); slash != std::string_view::npos) {
        SettingsPath given;
        given.path = std::string(fileName);
        // "conf/a.ini" gives "conf"; for "/a.ini" the part before the slash would be empty, so the
        // root is named outright.
        given.directory = slash == 0 ? "/" : std::string(fileName.substr(0, slash));
        return given;
    }
    SettingsPath located;
    located.directory = settingsDirectory();
    if (located.directory.empty()) {
        return std::nullopt;
    }
    located.path =
        joinPath(located.directory, spellingInDirectory(located.directory, fileName, fileSystem));
    // Set even when the folder exists already, which createDirectories accepts.
    located.createDirectory = true;
    return located;
}

} // namespace shv::catalogue
