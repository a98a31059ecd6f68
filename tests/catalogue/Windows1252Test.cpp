#include "catalogue/Windows1252.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace shv::catalogue {
namespace {

std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

TEST(Windows1252Test, EveryByteConvertsToUtf8AndBack) {
    const std::string bytes = allBytes();
    const std::string utf8 = windows1252ToUtf8(bytes);
    const auto back = utf8ToWindows1252(utf8);
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(back.value(), bytes);

    // One byte at a time as well, and no two bytes share a character.
    std::set<char32_t> characters;
    for (int b = 0; b < 256; ++b) {
        const char32_t c = windows1252ToUnicode(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(characters.insert(c).second) << "byte " << b;
        EXPECT_EQ(unicodeToWindows1252(c), static_cast<std::uint8_t>(b)) << "byte " << b;
    }
}

TEST(Windows1252Test, KnownCharactersHaveTheirBytes) {
    struct Case {
        std::uint8_t byte;
        char32_t character;
        const char* utf8;
    };
    const Case cases[] = {
        {0x41, U'A', "A"},
        {0x0A, U'\n', "\n"},
        {0x80, 0x20AC, "\xE2\x82\xAC"},
        {0x8A, 0x0160, "\xC5\xA0"},
        {0x99, 0x2122, "\xE2\x84\xA2"},
        {0x9F, 0x0178, "\xC5\xB8"},
        {0xA0, 0x00A0, "\xC2\xA0"},
        {0xE9, 0x00E9, "\xC3\xA9"},
        {0xFF, 0x00FF, "\xC3\xBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(windows1252ToUnicode(c.byte)),
                  static_cast<std::uint32_t>(c.character))
            << int(c.byte);
        const std::string one(1, static_cast<char>(c.byte));
        EXPECT_EQ(windows1252ToUtf8(one), c.utf8) << int(c.byte);
        const auto back = utf8ToWindows1252(c.utf8);
        ASSERT_TRUE(back.ok()) << back.message();
        EXPECT_EQ(back.value(), one);
    }
}

TEST(Windows1252Test, UndefinedBytesStandForTheControlOfTheirNumber) {
    for (const std::uint8_t byte : {std::uint8_t{0x81}, std::uint8_t{0x8D}, std::uint8_t{0x8F},
                                    std::uint8_t{0x90}, std::uint8_t{0x9D}}) {
        EXPECT_EQ(static_cast<std::uint32_t>(windows1252ToUnicode(byte)), std::uint32_t{byte});
        EXPECT_EQ(unicodeToWindows1252(char32_t{byte}), byte);
    }
    // The other C1 controls have no byte: their numbers hold other characters.
    for (const char32_t c : {U'\u0080', U'\u0082', U'\u008A', U'\u009F'}) {
        EXPECT_FALSE(unicodeToWindows1252(c).has_value()) << static_cast<unsigned>(c);
    }
}

TEST(Windows1252Test, CharactersOutsideTheSetAreRefusedAndNamed) {
    struct Case {
        const char* utf8;
        const char* named;
    };
    const Case cases[] = {
        {"\xE4\xB8\xAD", "U+4E2D"},             // a CJK ideograph
        {"ok \xC4\x80", "U+0100"},              // the first character above Latin-1
        {"\xC2\x80", "U+0080"},                 // a C1 control whose byte holds the euro sign
        {"\xF0\x9F\x93\x9A", "U+1F4DA"},        // beyond the basic plane
        {"\xE2\x82\xAC\xE2\x82\xAD", "U+20AD"}, // the euro sign converts, the next does not
    };
    for (const Case& c : cases) {
        const auto result = utf8ToWindows1252(c.utf8);
        ASSERT_FALSE(result.ok()) << c.utf8;
        EXPECT_NE(result.message().find(c.named), std::string::npos) << result.message();
        EXPECT_NE(result.message().find("Windows-1252"), std::string::npos) << result.message();
    }
}

TEST(Windows1252Test, InvalidUtf8IsRefused) {
    const char* const cases[] = {
        "\x80",             // a continuation byte alone
        "abc\xC3",          // cut after the lead byte
        "\xE2\x82",         // cut inside a three-byte sequence
        "\xC3\x28",         // lead byte followed by a non-continuation
        "\xC0\xAF",         // overlong '/'
        "\xE0\x80\xAF",     // overlong in three bytes
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\xFF",             // never valid
    };
    for (const char* bytes : cases) {
        const auto result = utf8ToWindows1252(bytes);
        ASSERT_FALSE(result.ok()) << bytes;
        EXPECT_NE(result.message().find("not valid UTF-8"), std::string::npos) << result.message();
    }
    const auto where = utf8ToWindows1252("ab\xC3");
    EXPECT_NE(where.message().find("byte 3"), std::string::npos) << where.message();
}

TEST(Windows1252Test, EmptyTextAndPlainAsciiPassThrough) {
    EXPECT_EQ(windows1252ToUtf8(""), "");
    EXPECT_EQ(utf8ToWindows1252("").value(), "");
    EXPECT_EQ(utf8ToWindows1252("The Hobbit \"1937\"\r\n").value(), "The Hobbit \"1937\"\r\n");
    EXPECT_EQ(utf8ToWindows1252(std::string("a\0b", 3)).value(), std::string("a\0b", 3));
}

} // namespace
} // namespace shv::catalogue
