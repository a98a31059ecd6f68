/*
 * Checks the bytes that number fields contribute to a sort key, where a plain byte comparison of
 * two keys must give the numeric order of the values. One test pins exact bytes for each type
 * listed in its table; three more send edge values and seeded random samples through a shared
 * helper that encodes them, sorts by bytes and compares neighbours. The last two tests cover a key
 * of several components and a row too short for its key. Rows are laid out by rowBytes,
 * packDecimal or a literal before the key is built from them.
 */
#include "KeyTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace shv::storage {
namespace {

using test::Bytes;
using test::keyValueOf;
using test::rowBytes;
using test::singleComponentKey;

// Packed decimal bytes of value (in units of the last place): sign nibble 0 or F, then digits.
Bytes packDecimal(long long value, std::size_t size) {
    // The size must be at least 1, because the loop starts at nibble size * 2 - 1. The zero fill
    // is needed since digits are ORed into place.
    Bytes bytes(size, 0);
    unsigned long long magnitude = value < 0 ? static_cast<unsigned long long>(-value)
                                             : static_cast<unsigned long long>(value);
    // Digits fill the nibbles from the last one backwards; the first nibble is the sign.
    for (std::size_t nibble = size * 2 - 1; nibble >= 1; --nibble) {
        // Digits that do not fit in the size * 2 - 1 places are dropped without notice, so callers
        // must pass values that fit.
        const auto digit = static_cast<std::uint8_t>(magnitude % 10);
        magnitude /= 10;
        // An odd nibble is the low half of its byte. With size 4, value 100 puts its digit 1 at
        // nibble 5, the low half of byte 2, which gives 00 00 01 00.
        bytes[nibble / 2] |= static_cast<std::uint8_t>(nibble % 2 == 1 ? digit : digit << 4);
    }
    // Zero keeps sign nibble 0, so this helper never produces a negative zero.
    if (value < 0) {
        bytes[0] |= 0xF0;
    }
    return bytes;
}

// Pins the encoding itself, which the ordering tests below cannot do: they would accept any bytes
// that happen to sort correctly.
TEST(NumberKeyBytesTest, ExactBytes) {
    struct Case {
        const char* what;
        FieldType type;
        // The field as it lies in the row; its length also becomes the component size.
        Bytes row;
        bool descending;
        Bytes key;
    };
    // Signed integers go high byte first with the sign bit flipped, so -1 (FF FF FF FF) becomes 7F
    // FF FF FF and sorts below 0 at 80 00 00 00. Reals flip the sign bit when positive and all
    // bits when negative: 2.5 is 40 04 and gives C0 04, -2.5 is C0 04 and gives 3F FB. Decimals
    // replace the sign nibble by 8 and invert everything when negative. Descending inverts the
    // finished ascending bytes.
    const Case cases[] = {
        {"LONG -1", FieldType::Long, rowBytes<std::int32_t>(-1), false, {0x7F, 0xFF, 0xFF, 0xFF}},
        {"LONG 0", FieldType::Long, rowBytes<std::int32_t>(0), false, {0x80, 0x00, 0x00, 0x00}},
        {"LONG 1", FieldType::Long, rowBytes<std::int32_t>(1), false, {0x80, 0x00, 0x00, 0x01}},
        {"LONG 1 descending",
         FieldType::Long,
         rowBytes<std::int32_t>(1),
         true,
         {0x7F, 0xFF, 0xFF, 0xFE}},
        {"SHORT -2", FieldType::Short, rowBytes<std::int16_t>(-2), false, {0x7F, 0xFE}},
        {"USHORT 0x1234", FieldType::UShort, rowBytes<std::uint16_t>(0x1234), false, {0x12, 0x34}},
        {"DATE",
         FieldType::Date,
         rowBytes<std::uint32_t>(0x01020304),
         false,
         {0x01, 0x02, 0x03, 0x04}},
        {"TIME",
         FieldType::Time,
         rowBytes<std::uint32_t>(0xA0B0C0D0),
         false,
         {0xA0, 0xB0, 0xC0, 0xD0}},
        {"ULONG",
         FieldType::ULong,
         rowBytes<std::uint32_t>(0x80000001),
         false,
         {0x80, 0x00, 0x00, 0x01}},
        {"REAL 2.5", FieldType::Real, rowBytes<double>(2.5), false, {0xC0, 0x04, 0, 0, 0, 0, 0, 0}},
        {"REAL -2.5",
         FieldType::Real,
         rowBytes<double>(-2.5),
         false,
         {0x3F, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"REAL -2.5 descending",
         FieldType::Real,
         rowBytes<double>(-2.5),
         true,
         {0xC0, 0x04, 0, 0, 0, 0, 0, 0}},
        {"SREAL 1.0", FieldType::SReal, rowBytes<float>(1.0f), false, {0xBF, 0x80, 0x00, 0x00}},
        {"DECIMAL 1.00", FieldType::Decimal, packDecimal(100, 4), false, {0x80, 0x00, 0x01, 0x00}},
        {"DECIMAL -1.00",
         FieldType::Decimal,
         packDecimal(-100, 4),
         false,
         {0x7F, 0xFF, 0xFE, 0xFF}},
        {"DECIMAL -1.00 descending",
         FieldType::Decimal,
         packDecimal(-100, 4),
         true,
         {0x80, 0x00, 0x01, 0x00}},
        {"DECIMAL other negative nibble",
         FieldType::Decimal,
         {0xD0, 0x00, 0x01, 0x00},
         false,
         {0x7F, 0xFF, 0xFE, 0xFF}},
        {"BYTE", FieldType::Byte, {0xFE}, false, {0xFE}},
        {"BYTE descending", FieldType::Byte, {0xFE}, true, {0x01}},
        {"PDECIMAL as is", FieldType::PDecimal, {0x12, 0x3F}, false, {0x12, 0x3F}},
        {"unlisted type as is",
         FieldType::BFloat8,
         {1, 2, 3, 4, 5, 6, 7, 8},
         false,
         {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        const auto key =
            singleComponentKey(c.type, static_cast<std::uint16_t>(c.row.size()), c.descending);
        // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the label
        // tells which one failed.
        EXPECT_EQ(keyValueOf(key, c.row), c.key) << c.what;
    }
}

// Sorts the rows of `values` by their key bytes (as the entry tree does) and checks that this
// is numeric order, ascending or descending as the component says.
template <typename T>
void expectByteOrderIsNumericOrder(FieldType type, std::vector<T> values,
                                   std::function<Bytes(T)> toRow, std::uint16_t size) {
    // A fixed seed keeps failures repeatable. The shuffle ensures that the order found later comes
    // from the sort and not from the input.
    std::mt19937 random(7);
    std::shuffle(values.begin(), values.end(), random);
    for (const bool descending : {false, true}) {
        const auto key = singleComponentKey(type, size, descending);
        std::vector<std::pair<Bytes, T>> encoded;
        for (const T value : values) {
            // The value travels with its key so that numeric order can be checked after sorting by
            // bytes alone.
            encoded.emplace_back(keyValueOf(key, toRow(value)), value);
        }
        // Comparing over the first key's length is enough because all keys here come from one
        // component of fixed size.
        std::sort(encoded.begin(), encoded.end(), [](const auto& a, const auto& b) {
            return std::memcmp(a.first.data(), b.first.data(), a.first.size()) < 0;
        });
        // Checking neighbours covers the whole list, since numeric order is transitive. This holds
        // only without NaN, which realSamples does not supply.
        for (std::size_t i = 1; i < encoded.size(); ++i) {
            const T before = encoded[i - 1].second;
            const T after = encoded[i].second;
            // Equal neighbours are allowed, as random samples may repeat.
            const bool inOrder = descending ? before >= after : before <= after;
            ASSERT_TRUE(inOrder) << static_cast<int>(type) << (descending ? " descending " : " ")
                                 << before << " sorted before " << after;
            // Different values must not share a key. The order check alone would miss this,
            // because a tie in the sort can fall in the right order by chance.
            if (before != after) {
                ASSERT_NE(encoded[i - 1].first, encoded[i].first);
            }
        }
    }
}

// Gives the ends of the range, the values around zero and 2000 random picks, so both sides of the
// sign change are covered.
template <typename T> std::vector<T> integerSamples() {
    std::vector<T> values{std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0), T(1)};
    if constexpr (std::is_signed_v<T>) {
        values.push_back(T(-1));
        values.push_back(T(std::numeric_limits<T>::min() + 1));
    }
    std::mt19937 random(11);
    // Drawing as long long serves every T used here, including uint8_t, which the standard does
    // not allow as a distribution type.
    std::uniform_int_distribution<long long> pick(std::numeric_limits<T>::min(),
                                                  std::numeric_limits<T>::max());
    for (int i = 0; i < 2000; ++i) {
        values.push_back(static_cast<T>(pick(random)));
    }
    return values;
}

TEST(NumberKeyBytesTest, IntegerKeysSortInNumericOrder) {
    expectByteOrderIsNumericOrder<std::int16_t>(FieldType::Short, integerSamples<std::int16_t>(),
                                                rowBytes<std::int16_t>, 2);
    expectByteOrderIsNumericOrder<std::uint16_t>(FieldType::UShort, integerSamples<std::uint16_t>(),
                                                 rowBytes<std::uint16_t>, 2);
    expectByteOrderIsNumericOrder<std::int32_t>(FieldType::Long, integerSamples<std::int32_t>(),
                                                rowBytes<std::int32_t>, 4);
    // These three types share one unsigned 32-bit form, so the same samples and row builder serve
    // them all.
    for (const FieldType type : {FieldType::ULong, FieldType::Date, FieldType::Time}) {
        expectByteOrderIsNumericOrder<std::uint32_t>(type, integerSamples<std::uint32_t>(),
                                                     rowBytes<std::uint32_t>, 4);
    }
    expectByteOrderIsNumericOrder<std::uint8_t>(FieldType::Byte, integerSamples<std::uint8_t>(),
                                                rowBytes<std::uint8_t>, 1);
}

template <typename T> std::vector<T> realSamples() {
    using limits = std::numeric_limits<T>;
    // For floating types min() is the smallest positive normal value, not the lowest one, hence
    // the explicit negated entries. The denormals sit right beside zero, where a wrong sign rule
    // would show first.
    std::vector<T> values{limits::infinity(),
                          -limits::infinity(),
                          limits::max(),
                          -limits::max(),
                          limits::min(),
                          -limits::min(),
                          limits::denorm_min(),
                          -limits::denorm_min(),
                          T(0),
                          T(2.5),
                          T(-2.5),
                          T(1),
                          T(-1)};
    std::mt19937 random(13);
    std::uniform_real_distribution<T> unit(T(-1), T(1));
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int i = 0; i < 2000; ++i) {
        // Scaling by powers of two from -40 to 40 spreads the samples over many exponents while
        // staying within the range of float.
        values.push_back(std::ldexp(unit(random), exponent(random)));
    }
    return values;
}

TEST(NumberKeyBytesTest, RealKeysSortInNumericOrder) {
    expectByteOrderIsNumericOrder<double>(FieldType::Real, realSamples<double>(), rowBytes<double>,
                                          8);
    expectByteOrderIsNumericOrder<float>(FieldType::SReal, realSamples<float>(), rowBytes<float>,
                                         4);
}

TEST(NumberKeyBytesTest, DecimalKeysSortInNumericOrder) {
    // DECIMAL(7,2) has 4 bytes: a sign nibble and seven digits.
    std::vector<long long> values{9999999, -9999999, 0, 1, -1, 100, -100, 10, -10};
    std::mt19937 random(17);
    std::uniform_int_distribution<long long> pick(-9999999, 9999999);
    for (int i = 0; i < 2000; ++i) {
        values.push_back(pick(random));
    }
    expectByteOrderIsNumericOrder<long long>(
        FieldType::Decimal, values, [](long long v) { return packDecimal(v, 4); }, 4);
    // A wider decimal too (DECIMAL(15) in 8 bytes).
    std::vector<long long> wide{999999999999999LL, -999999999999999LL, 0, 5, -5};
    std::uniform_int_distribution<long long> pickWide(-999999999999999LL, 999999999999999LL);
    for (int i = 0; i < 500; ++i) {
        wide.push_back(pickWide(random));
    }
    expectByteOrderIsNumericOrder<long long>(
        FieldType::Decimal, wide, [](long long v) { return packDecimal(v, 8); }, 8);
}

TEST(NumberKeyBytesTest, ComponentsConcatenateInDeclarationOrder) {
    // A SHORT at offset 4 first, then a LONG at offset 0 descending.
    KeyDescription key;
    // The key follows the order of this list, not the offsets in the row: the SHORT lies behind
    // the LONG in the row but leads the key.
    key.components = {{1, FieldType::Short, 4, 2, false}, {0, FieldType::Long, 0, 4, true}};
    Bytes row = rowBytes<std::int32_t>(1);
    const Bytes shortPart = rowBytes<std::int16_t>(-2);
    row.insert(row.end(), shortPart.begin(), shortPart.end());
    // SHORT -2 gives 7F FE. LONG 1 gives 80 00 00 01, inverted to 7F FF FF FE because only that
    // component is descending.
    EXPECT_EQ(keyValueOf(key, row), (Bytes{0x7F, 0xFE, 0x7F, 0xFF, 0xFF, 0xFE}));
}

TEST(NumberKeyBytesTest, RowShorterThanTheKeyIsAnErrorNotARead) {
    const auto key = singleComponentKey(FieldType::Long, 4);
    // A marker byte, to show that a failed build leaves the caller's value as it was.
    Bytes value{0xAA};
    // Three bytes are one short of the four that the LONG component needs.
    const Bytes row{1, 2, 3};
    EXPECT_EQ(buildKeyValue(key, Collation::programDefault(), false, row, value).error,
              error::kInvalidRecordDeclaration);
    EXPECT_EQ(value, Bytes{0xAA});
}

} // namespace
} // namespace shv::storage
