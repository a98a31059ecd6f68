#include "catalogue/FixedString.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace shv::catalogue
