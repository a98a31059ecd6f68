#pragma once

#include <string>
#include <string_view>

namespace shv::tool {

// Appends `utf8` as a JSON string literal, quotes included: the quote and the backslash are
// escaped, line feed and carriage return are written \n and \r, and every other control
// character (below U+0020, and DEL) is written \u00XX, tab included. Everything else, non-ASCII
// characters included, is copied as it stands; the text must be valid UTF-8.
void appendJsonString(std::string& out, std::string_view utf8);

} // namespace shv::tool
