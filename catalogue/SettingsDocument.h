#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shv::catalogue {

// The text of a settings file as lines, read and changed in memory.
//
// Reading rules (those of classic INI readers):
// - Lines end at "\n"; a "\r" before it is part of the line ending, not of the text.
// - A line whose first non-blank character is "[" and that holds a "]" starts the section named
//   by the text between them, blanks trimmed. A "[" line without "]" (or with a NUL byte) is a
//   damaged section line: the entries after it belong to no section until the next good one,
//   so they are never taken for entries of the section before.
// - A line starting with ";" or "#" is a comment.
// - Any other line holding "=" is an entry: the name before the first "=", the value after it,
//   both without surrounding blanks. An entry before the first section, with an empty name or
//   with a NUL byte belongs nowhere and is never read.
// - Lines of any other kind are kept but mean nothing.
// Names match without regard to ASCII case. The first matching entry of the first matching
// sections in file order is the one read and the one replaced.
//
// Changing an entry rewrites only its own line; every other line stays as it was, byte for byte.
class SettingsDocument {
public:
    static SettingsDocument parse(std::string_view content);

    // The value of the entry, or nothing when the section or the entry is missing.
    std::optional<std::string_view> value(std::string_view section, std::string_view entry) const;

    // Replaces the entry's value, or adds the entry at the end of its section, or adds the
    // section at the end of the text. Names and value must be valid and trimmed (SettingsNames.h).
    void setValue(std::string_view section, std::string_view entry, std::string_view value);

    // The text with every line ended by "\n" (or "\r\n" where the line had it).
    std::string text() const;

private:
    struct Position {
        std::optional<std::size_t> entryLine; // the matching entry
        std::optional<std::size_t> insertAt;  // after the last line of the matching section
    };
    Position locate(std::string_view section, std::string_view entry) const;
    std::string newLine(std::string_view text) const;

    std::vector<std::string> lines_; // raw text of each line, a trailing "\r" included
};

} // namespace shv::catalogue
