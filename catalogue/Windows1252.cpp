/*
 * Converts text between Windows-1252 and UTF-8 one character at a time, with a Unicode code point
 * as the step between. Towards UTF-8, a byte is mapped to its character and encoded; on the way
 * back, decodeAt reads a sequence and moves the position on, then unicodeToWindows1252 finds the
 * byte. The first character that fails ends the conversion with a message and no partial text.
 */
#include "catalogue/Windows1252.h"

#include "base/Windows1252.h"

#include <array>
#include <cstdio>

namespace shv::catalogue {

namespace {

// Cuts the code point into groups of six bits, the highest in the lead byte: U+20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Every character of the set lies below U+10000.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string codePointName(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// Decodes one UTF-8 sequence at `position`; none when it is not a valid one.
std::optional<char32_t> decodeAt(std::string_view utf8, std::size_t& position) {
    // The caller must pass a position inside the text. It moves on only when the whole sequence is
    // valid, so a failure leaves it at the lead byte.
    const auto lead = static_cast<std::uint8_t>(utf8[position]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++position;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        smallest = 0x10000;
    } else {
        return std::nullopt; // a continuation byte or F8-FF
    }
    // A sequence cut by the end of the text is refused here, before the loop would read past it.
    if (utf8.size() - position < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(utf8[position + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // The bytes C1 81 have valid bit patterns but give 0x41, which is below the 0x80 a two-byte
    // form must reach, so they are refused as overlong.
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    position += length;
    return c;
}

} // namespace

char32_t windows1252ToUnicode(std::uint8_t byte) {
    return base::windows1252ToUnicode(byte);
}

std::optional<std::uint8_t> unicodeToWindows1252(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<std::uint8_t>(character);
    }
    // The index counts from byte 80: the euro sign, U+20AC, is the entry for 80, so i = 0 gives
    // that byte.
    for (std::size_t i = 0; i < base::kWindows1252From80.size(); ++i) {
        if (base::kWindows1252From80[i] == character) {
            return static_cast<std::uint8_t>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        appendUtf8(out, windows1252ToUnicode(static_cast<std::uint8_t>(byte)));
    }
    return out;
}

Result<std::string> utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t position = 0;
    while (position < utf8.size()) {
        const std::size_t start = position;
        const auto c = decodeAt(utf8, position);
        if (!c) {
            // The position counts from 0 and the message from 1; it names the first byte of the
            // bad sequence, not the byte that broke it.
            return Result<std::string>::failure("is not valid UTF-8 (byte " +
                                                std::to_string(start + 1) + ")");
        }
        const auto byte = unicodeToWindows1252(*c);
        if (!byte) {
            return Result<std::string>::failure("holds the character " + codePointName(*c) +
                                                ", which Windows-1252 cannot hold");
        }
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

} // namespace shv::catalogue
