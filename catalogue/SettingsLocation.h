#pragma once

#include "catalogue/SettingsFileSystem.h"

#include <optional>
#include <string>
#include <string_view>

namespace shv::catalogue {

// The environment variable that names the folder holding the settings file instead of the
// user's configuration folder (tests point it at a folder of their own).
constexpr std::string_view kSettingsDirectoryVariable = "SHELVARIUM_SETTINGS_DIR";
// The folder created below the user's configuration folder.
constexpr std::string_view kSettingsFolderName = "Shelvarium";

// The folder of settings files named without a directory: $SHELVARIUM_SETTINGS_DIR, else
// $XDG_CONFIG_HOME/Shelvarium (an absolute XDG_CONFIG_HOME only), else $HOME/.config/Shelvarium.
// Empty when none of them is set.
std::string settingsDirectory();

// Where a settings file named `fileName` lives.
struct SettingsPath {
    std::string path;      // the file
    std::string directory; // the folder that holds it (where a rewrite puts its temporary file)
    bool createDirectory = false; // the settings folder, made on the first write
};

// A name with a directory part is used as given. A bare name ("shelvarium.ini") lives in the
// settings folder and matches an existing file there without regard to ASCII case
// ("Shelvarium.INI" is the same file); when none exists the file gets the name in lower case.
// Nothing when the name is empty or there is no settings folder.
std::optional<SettingsPath> resolveSettingsPath(std::string_view fileName,
                                                SettingsFileSystem& fileSystem);

} // namespace shv::catalogue
