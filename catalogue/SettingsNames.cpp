/*
 * Decides which names and values can be stored as one line and read back unchanged; the functions
 * keep no state and change nothing.
 */
#include "catalogue/SettingsNames.h"

namespace shv::catalogue {

namespace {

bool hasLineBreakOrNul(std::string_view text) {
    // The explicit length 3 keeps the NUL in the set; without it the view would end before that
    // byte.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool isValidName(std::string_view name) {
    // A name with outer blanks is refused, not trimmed: " f1" has 3 characters but trims to 2.
    return !name.empty() && name.size() <= kMaxSettingsNameLength && !hasLineBreakOrNul(name) &&
           trimSettingsBlanks(name).size() == name.size();
}

} // namespace

bool isSettingsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimSettingsBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSettingsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isSettingsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool isValidSectionName(std::string_view name) {
    return isValidName(name) && name.find(']') == std::string_view::npos;
}

bool isValidEntryName(std::string_view name) {
    // isValidName must come first, since front() needs a non-empty name.
    return isValidName(name) && name.find('=') == std::string_view::npos && name.front() != '[' &&
           name.front() != ';' && name.front() != '#';
}

bool isValidSettingsValue(std::string_view value) {
    return !hasLineBreakOrNul(value);
}

} // namespace shv::catalogue
