/*
 * Checks the byte mapping between the program's character set and the OEM one in both directions.
 * The first test proves that the mapping loses nothing, the second pins chosen codes, and the
 * third runs the overloads that convert a whole buffer in place.
 */
#include "storage/table/CharacterSet.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace shv::storage {
namespace {

TEST(CharacterSet, RoundTripIsIdentityForEveryByte) {
    std::array<bool, 256> seen{};
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<std::uint8_t>(i);
        const std::uint8_t oem = programToOem(b);
        EXPECT_EQ(oemToProgram(oem), b) << "program byte " << i;
        EXPECT_EQ(programToOem(oemToProgram(b)), b) << "OEM byte " << i;
        // With 256 inputs and no OEM byte hit twice, every OEM byte is used exactly once, so
        // neither direction can lose a character.
        EXPECT_FALSE(seen[oem]) << "two program bytes share OEM byte " << int(oem);
        seen[oem] = true;
    }
}

TEST(CharacterSet, KnownLettersTakeTheirOemCodes) {
    struct Case {
        std::uint8_t program;
        std::uint8_t oem;
    };
    const Case cases[] = {
        {0xE9, 0x82}, // e acute
        {0xFC, 0x81}, // u diaeresis
        {0xA3, 0x9C}, // pound sign
        {0xC7, 0x80}, // C cedilla
        {0xDF, 0xE1}, // sharp s
        {0xA0, 0xFF}, // no-break space
        {'A', 'A'},   {' ', ' '}, {0x00, 0x00}, {0x7F, 0x7F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(programToOem(c.program), c.oem) << int(c.program);
        EXPECT_EQ(oemToProgram(c.oem), c.program) << int(c.oem);
    }
}

TEST(CharacterSet, BufferConversionConvertsEveryByte) {
    std::vector<std::uint8_t> bytes = {'C', 'a', 'f', 0xE9, ' ', 0xA3, '5'};
    // The buffer keeps its length, since each byte becomes exactly one byte: 0xE9 turns into 0x82
    // and back.
    programToOem(bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'C', 'a', 'f', 0x82, ' ', 0x9C, '5'}));
    oemToProgram(bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'C', 'a', 'f', 0xE9, ' ', 0xA3, '5'}));
}

} // namespace
} // namespace shv::storage
