/*
 * Checks case folding that touches ASCII letters only, first byte by byte and then for whole texts
 * in equality and ordering. Bytes from 0x80 up must pass unchanged and sort as unsigned values,
 * even where char is signed.
 */
#include "storage/table/AsciiCase.h"

#include <gtest/gtest.h>

namespace shv::storage {
namespace {

TEST(AsciiCase, OnlyAsciiLettersPairUp) {
    EXPECT_TRUE(equalsIgnoringAsciiCase("MOV:Title", "mov:TITLE"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xC9t\xE9", "\xE9T\xE9")); // É and é differ
    EXPECT_FALSE(equalsIgnoringAsciiCase("abc", "abcd"));
    // One byte at a time: only a-z and A-Z change, Windows-1252 letters and signs stay.
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        const bool small = c >= 'a' && c <= 'z';
        const bool capital = c >= 'A' && c <= 'Z';
        // Small and capital letters lie 32 apart: 'a' (97) gives 'A' (65).
        EXPECT_EQ(upperAscii(byte), small ? static_cast<char>(c - 32) : byte) << c;
        EXPECT_EQ(lowerAscii(byte), capital ? static_cast<char>(c + 32) : byte) << c;
    }
}

TEST(AsciiCase, OrdersFoldedTextsByUnsignedBytesShorterFirst) {
    struct Case {
        const char* left;
        const char* right;
        int sign;
    };
    // The "[" case (0x5B) pins folding to small letters: it sorts before 'a' (0x61) but would sort
    // after 'A' (0x41).
    const Case cases[] = {
        {"apple", "APPLE", 0}, {"Apple", "banana", -1},
        {"b", "A", 1},         {"ab", "abc", -1},
        {"abc", "AB", 1},      {"z", "\xE9", -1}, // é above z
        {"[", "a", -1},        {"", "", 0},
    };
    for (const Case& c : cases) {
        const int order = compareIgnoringAsciiCase(c.left, c.right);
        // Reduces the result to -1, 0 or 1, so its size does not matter.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.left << " vs " << c.right;
    }
}

} // namespace
} // namespace shv::storage
