/*
 * Checks exact decimal numbers and the packed bytes in which they are stored. Values come from
 * Decimal::parse, go through arithmetic, comparison and rounding, and are then written to and read
 * from fields such as Decimal72, with seven digits of which two are decimals. Operations that
 * cannot keep the exact value report a failure instead of a changed number. The tests compare
 * texts where the number of places matters and values where it does not, since 1.5 equals 1.50.
 */
#include "catalogue/Decimal.h"

#include "catalogue/DecimalField.h"
#include "catalogue/PackedDecimal.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace shv::catalogue {
namespace {

// Meant for texts that parse. The function returns a value, so it cannot use ASSERT, and it goes
// on to value() even after a failed check. Texts expected to fail go to Decimal::parse directly.
Decimal dec(std::string_view text) {
    const auto value = Decimal::parse(text);
    EXPECT_TRUE(value.ok()) << text << ": " << value.message();
    return value.value();
}

TEST(DecimalTest, ParsesAndPrintsExactly) {
    EXPECT_EQ(dec("12.50").toText(), "12.50");
    // Blanks around the number are accepted, while a blank inside it, as in "1 2" below, is
    // refused.
    EXPECT_EQ(dec(" -0.05 ").toText(), "-0.05");
    EXPECT_EQ(dec("+.5").toText(), "0.5");
    EXPECT_EQ(dec("3.").toText(), "3");
    EXPECT_EQ(dec("-0").toText(), "0") << "no negative zero";
    EXPECT_EQ(dec("007").toText(), "7");
    EXPECT_EQ(dec("999999999999999999").toText(), "999999999999999999");
    EXPECT_EQ(dec("0.1").places(), 1);

    // The last two texts have 19 digits, one more than a Decimal holds, once before and once after
    // the point.
    for (const char* bad : {"", " ", "-", ".", "1.2.3", "12a", "1,000", "1e5", "--1", "1 2",
                            "1234567890123456789", "0.1234567890123456789"}) {
        const auto value = Decimal::parse(bad);
        EXPECT_FALSE(value.ok()) << bad;
        EXPECT_FALSE(value.message().empty()) << bad;
    }
}

TEST(DecimalTest, ArithmeticIsExact) {
    // 0.1 + 0.2 is exactly 0.3, unlike in binary floating point.
    EXPECT_EQ(add(dec("0.1"), dec("0.2")).value(), dec("0.3"));
    // The result takes the larger number of places of the two operands and keeps its trailing
    // zeros, so 100000.00 is not shortened.
    EXPECT_EQ(add(dec("99999.99"), dec("0.01")).value().toText(), "100000.00");
    EXPECT_EQ(subtract(dec("5"), dec("7.25")).value().toText(), "-2.25");
    EXPECT_EQ(add(dec("-1.5"), dec("1.50")).value().toText(), "0.00");
    EXPECT_EQ(dec("12.34").negated().toText(), "-12.34");

    // Summing 10,000 prices of 0.01 gives exactly 100.00.
    Decimal sum = dec("0.00");
    for (int i = 0; i < 10000; ++i) {
        sum = add(sum, dec("0.01")).value();
    }
    EXPECT_EQ(sum.toText(), "100.00");

    // Results beyond 18 digits are refused, not wrapped.
    EXPECT_FALSE(add(dec("999999999999999999"), dec("1")).ok());
    EXPECT_FALSE(add(dec("999999999999999999"), dec("0.1")).ok()) << "aligning needs 19 digits";
    EXPECT_TRUE(subtract(dec("-999999999999999998"), dec("1")).ok());
    // Aligned to one place, the 17 nines become 18 digits, and adding 0.1 makes the last digit 1
    // without a carry.
    EXPECT_TRUE(add(dec("99999999999999999"), dec("0.1")).ok()) << "18 digits still fit";
}

TEST(DecimalTest, ComparesValuesNotRepresentations) {
    EXPECT_EQ(dec("1.5"), dec("1.50"));
    EXPECT_LT(dec("-1.5"), dec("-1.2"));
    EXPECT_LT(dec("-0.5"), dec("0.3"));
    EXPECT_LT(dec("-1"), dec("-0.9"));
    EXPECT_GT(dec("100000"), dec("99999.99"));
    // Both have the single digit 1 and differ only in places, 18 against 17, so comparing digits
    // alone would call them equal.
    EXPECT_LT(dec("0.000000000000000001"), dec("0.00000000000000001"));
    // Both consist of eighteen nines. Aligning them would take 19 digits, which an addition
    // refuses, but a comparison must still answer.
    EXPECT_GT(dec("999999999999999999"), dec("99999999999999999.9"));
}

TEST(DecimalTest, PlacesChangeOnlyWhenExact) {
    EXPECT_EQ(dec("1.5").withPlaces(2).value().toText(), "1.50");
    EXPECT_EQ(dec("1.50").withPlaces(1).value().toText(), "1.5");
    EXPECT_FALSE(dec("1.25").withPlaces(1).ok());
    // A half is rounded away from zero, on the negative side too: 1.25 gives 1.3 and -1.25 gives
    // -1.3.
    EXPECT_EQ(dec("1.25").roundedTo(1).toText(), "1.3");
    EXPECT_EQ(dec("-1.25").roundedTo(1).toText(), "-1.3");
    EXPECT_EQ(dec("1.249").roundedTo(2).toText(), "1.25");
    // Rounding to nothing drops the sign as well, so no negative zero comes out.
    EXPECT_EQ(dec("-0.004").roundedTo(2).toText(), "0.00");
    // Seven digits with two decimals leave five before the point. 100000 needs six, and 0.001
    // needs a third decimal.
    EXPECT_TRUE(dec("99999.99").fits(7, 2));
    EXPECT_FALSE(dec("100000").fits(7, 2));
    EXPECT_FALSE(dec("0.001").fits(7, 2));
    EXPECT_TRUE(dec("123").fits(31, 2));
}

struct PackCase {
    const char* value;
    std::array<std::uint8_t, 4> bytes;
};

TEST(PackedDecimalTest, PacksDecimal72AsStored) {
    // The first half byte is the sign, 0 or F when written, and the other seven hold one digit
    // each. For -12.50 the digits are 0001250, which gives F0 00 12 50. Zero is stored without a
    // sign.
    const std::vector<PackCase> cases = {
        {"0", {0x00, 0x00, 0x00, 0x00}},         {"12.5", {0x00, 0x00, 0x12, 0x50}},
        {"-12.50", {0xF0, 0x00, 0x12, 0x50}},    {"99999.99", {0x09, 0x99, 0x99, 0x99}},
        {"-99999.99", {0xF9, 0x99, 0x99, 0x99}}, {"1234.56", {0x00, 0x12, 0x34, 0x56}},
        {"0.01", {0x00, 0x00, 0x00, 0x01}},      {"-0.00", {0x00, 0x00, 0x00, 0x00}},
    };
    for (const PackCase& c : cases) {
        Decimal72 field;
        ASSERT_TRUE(field.set(dec(c.value))) << c.value;
        EXPECT_EQ(field.bytes, c.bytes) << c.value;
        const auto back = field.get();
        ASSERT_TRUE(back.ok()) << c.value;
        EXPECT_EQ(back.value(), dec(c.value)) << c.value;
        // The field fixes the places, so "12.5" and "0" come back with two.
        EXPECT_EQ(back->places(), 2);
    }
}

TEST(PackedDecimalTest, ReaderTakesAnyNonzeroSignNibbleAsNegative) {
    // Writing produces F only, but reading must accept other signs. The low half of this byte is
    // already a digit and stays 0, so the digits are 0000100, or 1.00.
    for (const int sign : {0x10, 0x50, 0xD0, 0xF0}) {
        Decimal72 field;
        field.bytes = {static_cast<std::uint8_t>(sign), 0x00, 0x01, 0x00};
        EXPECT_EQ(field.get().value().toText(), "-1.00") << sign;
    }
    Decimal72 negativeZero;
    negativeZero.bytes = {0xD0, 0x00, 0x00, 0x00};
    EXPECT_EQ(negativeZero.get().value().toText(), "0.00");
    EXPECT_TRUE(negativeZero.isZero());

    Decimal72 badDigit;
    // The half byte A is no decimal digit, so both the number and the text conversion must refuse
    // the field.
    badDigit.bytes = {0x00, 0x0A, 0x00, 0x00};
    EXPECT_FALSE(badDigit.get().ok());
    EXPECT_FALSE(packedDecimalText(badDigit.bytes, 2).ok());
}

TEST(PackedDecimalTest, RefusedValueLeavesStoredBytes) {
    Decimal72 field;
    ASSERT_TRUE(field.set(dec("42.00")));
    // A copy of the bytes, to show that a refused value is not even partly written.
    const auto before = field.bytes;
    // The first two have six digits before the point, the other two have a third decimal that is
    // not zero.
    for (const char* tooBig : {"100000", "-100000.00", "0.001", "12.345"}) {
        const Outcome outcome = field.set(dec(tooBig));
        EXPECT_FALSE(outcome.ok()) << tooBig;
        EXPECT_FALSE(outcome.message().empty());
        EXPECT_EQ(field.bytes, before) << tooBig;
    }
    EXPECT_TRUE(field.set(dec("12.340"))) << "trailing zeros lose nothing";
}

TEST(PackedDecimalTest, OtherWidthsAndDumpText) {
    // The size is one half byte for the sign plus one per digit, rounded up to whole bytes. Seven
    // digits fill 4 bytes exactly, and six need 3.5 and so also 4.
    EXPECT_EQ(packedDecimalSize(7), 4u);
    EXPECT_EQ(packedDecimalSize(6), 4u);
    EXPECT_EQ(packedDecimalSize(1), 1u);
    EXPECT_EQ(packedDecimalSize(31), 16u);

    std::array<std::uint8_t, 2> small{};
    ASSERT_TRUE(packDecimal(dec("-7"), 3, 0, small));
    EXPECT_EQ(small, (std::array<std::uint8_t, 2>{0xF0, 0x07}));
    EXPECT_FALSE(packDecimal(dec("1000"), 3, 0, small).ok());
    EXPECT_FALSE(packDecimal(dec("1"), 7, 2, small).ok()) << "wrong byte count";

    std::array<std::uint8_t, 16> wide{};
    // Sixteen bytes hold the sign and 31 digits. F1 is the minus sign and the leading 1, and the
    // last byte gives the digits 23, so with 4 places 27 digits stand before the point. The text
    // conversion has no 18 digit limit, while unpackDecimal does.
    wide[0] = 0xF1;
    wide[15] = 0x23;
    EXPECT_EQ(packedDecimalText(wide, 4).value(), "-100000000000000000000000000.0023");
    EXPECT_FALSE(unpackDecimal(wide, 4).ok()) << "more than 18 digits";
    EXPECT_EQ(packedDecimalText(std::array<std::uint8_t, 4>{0xF0, 0, 0, 0}, 2).value(), "0.00");
    EXPECT_EQ(packedDecimalText(std::array<std::uint8_t, 4>{0x00, 0, 0, 0x05}, 0).value(), "5");
}

} // namespace
} // namespace shv::catalogue
