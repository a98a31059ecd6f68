#include "storage/table/Blanks.h"

#include <gtest/gtest.h>
#include <string>

namespace shv::storage {
namespace {

// Trailing blanks go in blocks, then words, then bytes: a text at every place around those
// sizes must come back whole, and nothing but a blank (0x20) counts as one.
TEST(Blanks, TrailingBlanksGoWhereverTheTextEnds) {
    const std::size_t fieldSizes[] = {0, 1, 7, 8, 9, 63, 255, 256, 257, 511, 512, 513, 5000, 8000};
    for (const std::size_t size : fieldSizes) {
        for (std::size_t textLength = 0; textLength <= size; ++textLength) {
            // Every length for the small fields; around the block and word edges for the others.
            const std::size_t fromEnd = size - textLength;
            const bool nearEdge = size <= 64 || textLength < 10 || fromEnd < 10 ||
                                  fromEnd % 256 < 2 || fromEnd % 256 > 253 || fromEnd % 8 == 0;
            if (!nearEdge) {
                continue;
            }
            std::string field(size, ' ');
            for (std::size_t i = 0; i < textLength; ++i) {
                field[i] = i % 3 == 1 ? ' ' : 'a'; // blanks inside the text stay
            }
            if (textLength > 0) {
                field[textLength - 1] = 'z';
            }
            const std::string_view trimmed = withoutTrailingBlanks(field);
            ASSERT_EQ(trimmed.size(), textLength) << "size " << size << " text " << textLength;
            ASSERT_EQ(trimmed.data(), field.data());
        }
    }
}

TEST(Blanks, OnlyTheBlankIsTrimmed) {
    for (const char other : {'\0', '\t', '\n', '\xA0', '_'}) {
        std::string field(600, ' ');
        field[300] = other;
        EXPECT_EQ(withoutTrailingBlanks(field).size(), 301u) << int(other);
        EXPECT_EQ(withoutBlanks(field), std::string(1, other)) << int(other);
    }
    EXPECT_EQ(withoutBlanks("   two words   "), "two words");
    EXPECT_EQ(withoutBlanks(std::string(700, ' ')), "");
}

} // namespace
} // namespace shv::storage
