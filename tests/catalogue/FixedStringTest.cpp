#include "catalogue/FixedString.h"

#include <gtest/gtest.h>
#include <string_view>

namespace shv::catalogue {
namespace {

int sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Values of one size and of different sizes order alike: as texts padded with blanks, bytes
// unsigned, case significant.
TEST(FixedStringTest, ComparisonsIgnoreTrailingBlanksAndTakeBytesAsUnsigned) {
    struct Case {
        const char* left;
        const char* right;
        int order;
    };
    const Case cases[] = {
        {"Emma", "Emma   ", 0}, {"Emma", "emma", -1},   {"a", "a\t", 1},        {"", " ", 0},
        {"Caf\xE9", "Cafz", 1}, {"Zebra", "apple", -1}, {"Dune", "Dune (", -1}, {"\x80", "\x7F", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " | " + c.right);
        EXPECT_EQ(sign(compare(FixedString<20>(c.left), FixedString<20>(c.right))), c.order);
        EXPECT_EQ(sign(compare(FixedString<20>(c.left), FixedString<30>(c.right))), c.order);
        EXPECT_EQ(FixedString<20>(c.left) == FixedString<20>(c.right), c.order == 0);
        EXPECT_EQ(FixedString<20>(c.left) == FixedString<8>(c.right), c.order == 0);
    }
}

using namespace std::string_view_literals;

TEST(CompareBlankPadded, PadsTheShorterTextWithBlanksAndComparesUnsignedBytes) {
    struct Case {
        std::string_view left;
        std::string_view right;
        int expected;
    };
    const Case cases[] = {
        {"Emma", "Emma", 0},     {"Emma   ", "Emma", 0}, {"Emma", "Emma      ", 0},
        {"", "   ", 0},          {"Emma", "Emmb", -1},   {"emma", "Emma", 1}, // case counts
        {"Emma", "Emma A", -1},                          // a longer text is greater after a letter
        {"Emma A", "Emma", 1},   {"Emma", "Emma\t", 1},  // and smaller after a byte below the blank
        {"Emma\t", "Emma", -1},  {"Caf\xe9", "Cafe", 1}, // bytes above 127 are large, not negative
        {"Cafe", "Caf\xe9", -1}, {"ab\0"sv, "ab", -1},   {"a  b", "a", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareBlankPadded(c.left, c.right), c.expected)
            << '"' << c.left << "\" vs \"" << c.right << '"';
    }
}

TEST(FixedString, ComparesAsItsTextWithoutTrailingBlanks) {
    const FixedString<10> shortTitle("Odes");
    const FixedString<180> longTitle("Odes");
    EXPECT_TRUE(shortTitle == longTitle);
    EXPECT_LT(compare(FixedString<20>("Odes"), FixedString<20>("Odes to")), 0);
}

} // namespace
} // namespace shv::catalogue
