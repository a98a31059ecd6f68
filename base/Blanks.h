#pragma once

#include <string_view>

namespace shv::base {

// Blanks (spaces, nothing else) around a text: STRING values are padded with them, and names,
// option texts and typed values come with them. Both give the part of `text` that is left, empty
// when it is all blanks.

// Without the leading and the trailing blanks.
std::string_view withoutBlanks(std::string_view text);

// Without the trailing blanks only.
std::string_view withoutTrailingBlanks(std::string_view text);

} // namespace shv::base
