#pragma once

#include "catalogue/FixedString.h"
#include "catalogue/SettingsFileSystem.h"
#include "catalogue/SettingsStatus.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace shv::catalogue {

// The private-profile settings service: entries of an INI file, addressed by file, section and
// entry name. A bare file name lives in the settings folder (SettingsLocation.h); names of the
// file, its sections and its entries match without regard to ASCII case. How lines are read is
// described in SettingsDocument.h.
//
// Values carry no surrounding blanks: a read trims them and a write stores the value trimmed,
// so what is written is what is read back. Inner blanks are kept.

// The value of the entry, cut to 1024 characters, or `defaultValue` when the file, the section
// or the entry is missing, the file cannot be read or is not a settings file, or a name is not
// valid (empty, over 64 characters). An entry that exists with an empty value reads as empty.
std::string readSetting(std::string_view section, std::string_view entry,
                        std::string_view defaultValue, std::string_view fileName,
                        SettingsFileSystem& fileSystem = realSettingsFileSystem());

// The same, into a STRING(N) variable: a value longer than the variable is cut to its length.
template <std::size_t N>
void readSetting(std::string_view section, std::string_view entry, std::string_view defaultValue,
                 FixedString<N>& target, std::string_view fileName,
                 SettingsFileSystem& fileSystem = realSettingsFileSystem()) {
    target.assign(readSetting(section, entry, defaultValue, fileName, fileSystem));
}

// Sets the entry to `value` (at most 1024 characters, no line break or NUL), creating the settings
// folder, the file, the section and the entry as needed and replacing an existing value; every
// other line of the file is kept. The new text goes to a temporary file beside the old one, is
// flushed and then renamed over it, so the file on disk is always either the old one or the new
// one, whole. A file this process may not write (read-only) is refused, as a write in place would
// be. On any failure the old file is left as it was and the error is returned.
SettingsStatus writeSetting(std::string_view section, std::string_view entry,
                            std::string_view value, std::string_view fileName,
                            SettingsFileSystem& fileSystem = realSettingsFileSystem());

} // namespace shv::catalogue
