#pragma once

#include <cstddef>
#include <string_view>

namespace shv::catalogue {

// The limits of the settings file.
constexpr std::size_t kMaxSettingsNameLength = 64;    // section and entry names
constexpr std::size_t kMaxSettingsValueLength = 1024; // a value read is cut to this
// A settings file holds a few dozen short lines; anything larger than this is not one and is
// neither parsed nor rewritten.
constexpr std::size_t kMaxSettingsFileSize = 1024 * 1024;

// Blanks around names and values are not part of them, as in every classic INI reader.
bool isSettingsBlank(char c);
std::string_view trimSettingsBlanks(std::string_view text);

// Section, entry and file names match with storage::equalsIgnoringAsciiCase: without regard
// to ASCII letter case, other bytes (such as Windows-1252 letters) equal.

// Whether a name, already trimmed, may be looked up or written: not empty, at most 64
// characters, no line break or NUL, and nothing that would read back as another kind of line
// ("]" in a section name; "=" in an entry name, or an entry name starting with "[", ";" or "#").
bool isValidSectionName(std::string_view name);
bool isValidEntryName(std::string_view name);
// Whether a value may be written: no line break and no NUL byte.
bool isValidSettingsValue(std::string_view value);

} // namespace shv::catalogue
