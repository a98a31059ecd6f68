#pragma once

#include <string_view>

namespace shv::base {

// Letter case as names (field and key labels, settings names, file names) are matched: only the
// ASCII letters A-Z and a-z pair up; every other byte, Windows-1252 letters included, stands for
// itself. Keys do not use this: their case-insensitive order comes from the table's collation.

// A-Z as a-z; any other byte as it is.
char lowerAscii(char c);
// a-z as A-Z; any other byte as it is.
char upperAscii(char c);

// The same length and the same bytes but for the case of ASCII letters.
bool equalsIgnoringAsciiCase(std::string_view left, std::string_view right);

// Orders two texts with A-Z folded to a-z, then by unsigned bytes; a text comes before any longer
// text it begins. Returns <0, 0 or >0.
int compareIgnoringAsciiCase(std::string_view left, std::string_view right);

} // namespace shv::base
