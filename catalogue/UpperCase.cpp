/*
 * Upper-cases Windows-1252 text through a 256-entry table built at compile time, so each byte
 * costs one lookup and the locale has no influence.
 */
#include "catalogue/UpperCase.h"

#include <array>

namespace shv::catalogue {

namespace {

constexpr std::array<std::uint8_t, 256> kUpper = [] {
    std::array<std::uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        int upper = byte;
        // Capitals lie 0x20 below their small letters: E9 becomes C9. Without the exception, the
        // division sign F7 would turn into the multiplication sign D7.
        if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
            upper = byte - 0x20;
        } else if (byte == 0x9A || byte == 0x9C || byte == 0x9E) { // š œ ž
            upper = byte - 0x10;
        } else if (byte == 0xFF) { // ÿ
            upper = 0x9F;
        }
        table[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(upper);
    }
    return table;
}();

} // namespace

std::uint8_t upperWindows1252(std::uint8_t byte) {
    return kUpper[byte];
}

void upperWindows1252InPlace(std::string& text) {
    for (char& c : text) {
        // Without the unsigned cast, bytes from 80 up could become negative indexes where char is
        // signed.
        c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
    }
}

std::string upperWindows1252(std::string_view text) {
    std::string result(text);
    upperWindows1252InPlace(result);
    return result;
}

} // namespace shv::catalogue
