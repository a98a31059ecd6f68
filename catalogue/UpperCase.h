#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shv::catalogue {

// The upper-case form of a Windows-1252 byte: the letters a to z and the accented small letters
// of the character set (à to þ but ÷, š, œ, ž, ÿ) become their capitals; every other byte
// stays. ß and µ have no capital in the set and stay.
std::uint8_t upperWindows1252(std::uint8_t byte);

// A text in Windows-1252 upper-cased byte by byte.
std::string upperWindows1252(std::string_view text);
void upperWindows1252InPlace(std::string& text);

} // namespace shv::catalogue
