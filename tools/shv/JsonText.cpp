/*
 * Escapes text byte by byte, which is sound for UTF-8 because every byte of a multibyte character
 * is 0x80 or above.
 */
#include "tools/shv/JsonText.h"

#include <cstdio>

namespace shv::tool {

void appendJsonString(std::string& out, std::string_view utf8) {
    out.push_back('"');
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // Where char is signed, bytes from 0x80 up are negative; without the cast they would
            // count as control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(c));
                out += escape;
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

} // namespace shv::tool
