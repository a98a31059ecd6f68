#pragma once

#include "catalogue/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shv::catalogue {

// Windows-1252, the character set of every text in a catalogue file, and its conversion to and
// from UTF-8 at the edges of the system (the window, the command-line tool).
//
// Bytes 00-7F and A0-FF are the Unicode characters of the same number. Bytes 80-9F are the
// twenty-seven printable characters Windows-1252 puts there (80 is the euro sign, 99 the trade
// mark sign, ...). The five bytes the character set leaves undefined, 81, 8D, 8F, 90 and 9D, map
// to the C1 control characters of the same number (U+0081, U+008D, U+008F, U+0090, U+009D), as
// the operating systems' own converters do; so every byte has a character and every stored text
// survives a trip through Unicode and back unchanged. The other C1 controls (U+0080, U+0082 ...)
// have no byte: Windows-1252 uses their numbers for other characters.

// The Unicode character of a byte.
char32_t windows1252ToUnicode(std::uint8_t byte);
// The byte of a Unicode character; none when Windows-1252 cannot hold it.
std::optional<std::uint8_t> unicodeToWindows1252(char32_t character);

// Stored text to UTF-8; every byte converts.
std::string windows1252ToUtf8(std::string_view bytes);

// UTF-8 to stored text. Refused, with a message saying why, when the input is not valid UTF-8
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, a number beyond
// U+10FFFF) or holds a character Windows-1252 cannot hold ("the character U+4E2D"). The message
// has no field name; the caller puts it in front.
Result<std::string> utf8ToWindows1252(std::string_view utf8);

} // namespace shv::catalogue
