/*
 * Keeps a settings file as raw lines and interprets them only on demand. parse splits the text,
 * locate runs parseLine over the lines to find an entry or the place for a new one, and value and
 * setValue both act on that result. Since no parsed form is stored, a changed line needs no second
 * update, and text simply joins the lines again.
 */
#include "catalogue/SettingsDocument.h"

#include "catalogue/SettingsNames.h"
#include "storage/table/AsciiCase.h"

namespace shv::catalogue {

namespace {

enum class LineKind { kSection, kDamagedSection, kComment, kEntry, kOther };

// Both views point into the line that was parsed and are valid only as long as it is unchanged.
struct ParsedLine {
    LineKind kind = LineKind::kOther;
    std::string_view name;  // section or entry name
    std::string_view value; // entry value
};

std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

ParsedLine parseLine(std::string_view raw) {
    const std::string_view line = trimSettingsBlanks(withoutCarriageReturn(raw));
    const bool hasNul = line.find('\0') != std::string_view::npos;
    // Tested before the NUL check below, so that a "[" line with a NUL still ends the current
    // section instead of passing as a meaningless line.
    if (!line.empty() && line.front() == '[') {
        const std::size_t close = line.find(']');
        if (close == std::string_view::npos || hasNul) {
            return {LineKind::kDamagedSection, {}, {}};
        }
        // Text after the first "]" is ignored: "[ Main ] x" names the section "Main".
        return {LineKind::kSection, trimSettingsBlanks(line.substr(1, close - 1)), {}};
    }
    if (hasNul) {
        return {};
    }
    // Must come before the search for "=", or ";a=1" would be read as an entry.
    if (!line.empty() && (line.front() == ';' || line.front() == '#')) {
        return {LineKind::kComment, {}, {}};
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return {};
    }
    const std::string_view name = trimSettingsBlanks(line.substr(0, equals));
    if (name.empty()) {
        return {};
    }
    // Only the first "=" separates, so "a = b = c" gives the name "a" and the value "b = c".
    return {LineKind::kEntry, name, trimSettingsBlanks(line.substr(equals + 1))};
}

} // namespace

SettingsDocument SettingsDocument::parse(std::string_view content) {
    SettingsDocument document;
    std::size_t start = 0;
    // A final "\n" adds no empty line: "a\n" gives one line, "a\n\nb" gives three, and empty
    // content gives none.
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        document.lines_.emplace_back(content.substr(start, end - start));
        start = end + 1;
    }
    return document;
}

// Searches every section of the given name for the entry, but sets insertAt only from the first.
// For the lines "[A]", "x=1", "" and "[B]", looking up "y" in "A" moves insertAt from 1 to 2, so
// the new entry lands before the blank line.
SettingsDocument::Position SettingsDocument::locate(std::string_view section,
                                                    std::string_view entry) const {
    Position position;
    bool inSection = false;
    int matchingSections = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ParsedLine line = parseLine(lines_[i]);
        switch (line.kind) {
        case LineKind::kSection:
            inSection = storage::equalsIgnoringAsciiCase(line.name, section);
            if (inSection && ++matchingSections == 1) {
                position.insertAt = i + 1;
            }
            break;
        case LineKind::kDamagedSection:
            inSection = false;
            break;
        case LineKind::kEntry:
            if (inSection && storage::equalsIgnoringAsciiCase(line.name, entry)) {
                position.entryLine = i;
                return position;
            }
            // An entry with another name still counts as content of its section and moves insertAt
            // past it.
            [[fallthrough]];
        case LineKind::kComment:
        case LineKind::kOther:
            // A new entry goes after the last non-blank line of the first matching section, so
            // that blank lines separating it from the next section stay where they are.
            if (inSection && matchingSections == 1 &&
                !trimSettingsBlanks(withoutCarriageReturn(lines_[i])).empty()) {
                position.insertAt = i + 1;
            }
            break;
        }
    }
    return position;
}

std::optional<std::string_view> SettingsDocument::value(std::string_view section,
                                                        std::string_view entry) const {
    const Position position = locate(section, entry);
    if (!position.entryLine) {
        return std::nullopt;
    }
    // The result is a view into lines_, so a later setValue or the end of the document can
    // invalidate it.
    return parseLine(lines_[*position.entryLine]).value;
}

std::string SettingsDocument::newLine(std::string_view text) const {
    std::string line(text);
    // Follow the file's own line ending, judged by its first line.
    if (!lines_.empty() && !lines_.front().empty() && lines_.front().back() == '\r') {
        line += '\r';
    }
    return line;
}

void SettingsDocument::setValue(std::string_view section, std::string_view entry,
                                std::string_view value) {
    const Position position = locate(section, entry);
    std::string entryText = std::string(entry) + "=" + std::string(value);
    if (position.entryLine) {
        std::string& line = lines_[*position.entryLine];
        // The replaced line keeps its own ending, whereas added lines follow the first line
        // through newLine.
        const bool crlf = !line.empty() && line.back() == '\r';
        line = std::move(entryText);
        if (crlf) {
            line += '\r';
        }
        return;
    }
    if (position.insertAt) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*position.insertAt),
                      newLine(entryText));
        return;
    }
    // Reached only when no section matched; an empty document gets plain "\n" endings.
    const std::string header = newLine("[" + std::string(section) + "]");
    const std::string added = newLine(entryText);
    lines_.push_back(header);
    lines_.push_back(added);
}

std::string SettingsDocument::text() const {
    std::size_t size = 0;
    for (const std::string& line : lines_) {
        size += line.size() + 1;
    }
    std::string result;
    result.reserve(size);
    for (const std::string& line : lines_) {
        result += line;
        // Also ends a last line that had no "\n" when parsed, so the text can differ from the
        // content even without a change.
        result += '\n';
    }
    return result;
}

} // namespace shv::catalogue
