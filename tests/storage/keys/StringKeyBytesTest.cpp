/*
 * Checks how text fields become key bytes. The characters are taken from the field, folded to
 * lower case if the key ignores case, expanded, converted to the OEM set if asked, mapped through
 * a sort table and inverted for a descending component. Each test changes a few tables of a
 * default Collation, or none, so that one step or the order of two steps shows in the result.
 * Output is cut or filled to the component size.
 */
#include "KeyTestSupport.h"
#include "storage/keys/StringCollation.h"
#include "storage/table/CharacterSet.h"

#include <algorithm>

namespace shv::storage {
namespace {

using test::Bytes;
using test::bytesOf;
using test::keyValueOf;
using test::singleComponentKey;

// Writes one slot of an expansion table: the byte to replace, followed by its two replacements.
// The base chooses the table, by default the one for the program's character set.
void setExpansion(Collation& c, std::size_t slot, std::uint8_t ch, std::uint8_t first,
                  std::uint8_t second, std::size_t base = Collation::kExpansions) {
    const std::size_t at = base + slot * Collation::kSlotSize;
    c.bytes[at] = ch;
    c.bytes[at + 1] = first;
    c.bytes[at + 2] = second;
}

TEST(StringKeyBytesTest, DescendingStringSortsBBlankBeforeAb) {
    const auto key = singleComponentKey(FieldType::String, 2, true);
    const Bytes ab = keyValueOf(key, bytesOf("ab"));
    const Bytes bBlank = keyValueOf(key, bytesOf("b "));
    // Inversion turns 61 62 into 9E 9D. The key for "b " starts with 9D, so it sorts first.
    EXPECT_EQ(ab, (Bytes{0x9E, 0x9D}));
    EXPECT_LT(bBlank, ab);
}

TEST(StringKeyBytesTest, CaseInsensitiveKeysGiveTheBytesOfTheLowerCaseForm) {
    const auto noCase = singleComponentKey(FieldType::String, 8, false, keyflag::kNoCase);
    const Bytes expected = bytesOf("smith   ");
    EXPECT_EQ(keyValueOf(noCase, bytesOf("SMITH   ")), expected);
    EXPECT_EQ(keyValueOf(noCase, bytesOf("smith   ")), expected);
    EXPECT_EQ(keyValueOf(noCase, bytesOf("SmItH   ")), expected);
    // A key that keeps case keeps the bytes; letters outside A-Z never fold by default.
    const auto exact = singleComponentKey(FieldType::String, 8);
    EXPECT_EQ(keyValueOf(exact, bytesOf("SMITH   ")), bytesOf("SMITH   "));
    EXPECT_EQ(keyValueOf(noCase, bytesOf("\xC9T\xC9     ")), bytesOf("\xC9t\xC9     "));
}

TEST(StringKeyBytesTest, CaseFoldingFollowsTheTablesCaseTableAndClasses) {
    // A stored collation that pairs \xC9 (upper) with \xE9 and no longer classes Q as a letter.
    Collation c = Collation::programDefault();
    // Folding needs both entries: the class must mark the byte as upper case, and the case table
    // gives the byte to use. Clearing the class of Q is enough to stop its folding.
    c.bytes[Collation::kClasses + 0xC9] = Collation::kUpperCase;
    c.bytes[Collation::kCaseTable + 0xC9] = 0xE9;
    c.bytes[Collation::kClasses + 'Q'] = 0;
    const auto noCase = singleComponentKey(FieldType::String, 4, false, keyflag::kNoCase);
    EXPECT_EQ(keyValueOf(noCase, bytesOf("\xC9QAa"), c), bytesOf("\xE9Qaa"));
}

TEST(StringKeyBytesTest, CStringAndPStringKeepTheirCharactersAndFillWithZeros) {
    struct Case {
        FieldType type;
        Bytes row;
        Bytes key;
    };
    // CSTRING stops at the first 0, and PSTRING takes as many characters as its length byte says.
    // What lies behind them in the field never reaches the key, so leftovers cannot make equal
    // texts differ. The PSTRING length byte is not part of the key either; a 5-byte field holds at
    // most 4 characters, and its key ends in at least one 0.
    const Case cases[] = {
        {FieldType::CString, {'a', 'b', 0, 'x', 'y'}, {'a', 'b', 0, 0, 0}},
        {FieldType::CString, {'a', 'b', 'c', 'd', 'e'}, {'a', 'b', 'c', 'd', 'e'}},
        {FieldType::CString, {0, 'q', 'q', 'q', 'q'}, {0, 0, 0, 0, 0}},
        {FieldType::PString, {2, 'a', 'b', 'x', 'y'}, {'a', 'b', 0, 0, 0}},
        {FieldType::PString, {4, 'a', 'b', 'c', 'd'}, {'a', 'b', 'c', 'd', 0}},
        {FieldType::PString, {0, 'x', 'x', 'x', 'x'}, {0, 0, 0, 0, 0}},
        // A length beyond the field is cut to the field's characters.
        {FieldType::PString, {200, 'a', 'b', 'c', 'd'}, {'a', 'b', 'c', 'd', 0}},
        {FieldType::Group, {'a', ' ', 0, 'b', 1}, {'a', ' ', 0, 'b', 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyValueOf(singleComponentKey(c.type, 5), c.row), c.key)
            << static_cast<int>(c.type);
    }
    // Folding and collation apply after the characters are taken.
    const auto noCase = singleComponentKey(FieldType::PString, 5, false, keyflag::kNoCase);
    // D lies beyond the length 3 and is dropped, although it is present in the field.
    EXPECT_EQ(keyValueOf(noCase, Bytes{3, 'A', 'B', 'C', 'D'}), (Bytes{'a', 'b', 'c', 0, 0}));
}

TEST(StringKeyBytesTest, SortTableMapsEveryOutputByte) {
    Collation c = Collation::programDefault();
    // A reversed table makes each mapped byte recognisable: a (61) becomes 9E, b (62) becomes 9D
    // and the blank (20) becomes DF.
    for (int i = 0; i < 256; ++i) {
        c.bytes[Collation::kSortTable + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(255 - i);
    }
    const auto key = singleComponentKey(FieldType::String, 3);
    EXPECT_EQ(keyValueOf(key, bytesOf("ab "), c), (Bytes{0x9E, 0x9D, 0xDF}));
}

TEST(StringKeyBytesTest, ExpansionsPushTheInputOutAndAreCutAtTheComponentSize) {
    Collation c = Collation::programDefault();
    setExpansion(c, 0, 0xDF, 's', 's'); // sharp s
    setExpansion(c, 1, 0xC6, 'A', 0);   // a second replacement 0 is a 0 byte
    struct Case {
        const char* what;
        Bytes row;
        Bytes key;
    };
    // An expansion writes two bytes for one, so later characters move right and those past 6 bytes
    // are lost: two sharp s and "abcd" give "ssssab". An expansion may also be cut in half, as
    // "abcdes" shows. Some literals are split because a letter such as e or b straight after a hex
    // escape would be read as part of it.
    const Case cases[] = {
        {"sharp s in the middle",
         bytesOf("stra\xDF"
                 "e "),
         bytesOf("strass")},
        {"expansion at the last byte is cut", bytesOf("abcde\xDF"), bytesOf("abcdes")},
        {"two expansions",
         bytesOf("\xDF\xDF"
                 "abcd"),
         bytesOf("ssssab")},
        {"second replacement 0",
         bytesOf("\xC6"
                 "bcdef"),
         Bytes{'A', 0, 'b', 'c', 'd', 'e'}},
        {"no expansion", bytesOf("plain "), bytesOf("plain ")},
    };
    const auto key = singleComponentKey(FieldType::String, 6);
    for (const Case& c2 : cases) {
        EXPECT_EQ(keyValueOf(key, c2.row, c), c2.key) << c2.what;
    }
    // Expanded bytes go through the sort table too.
    c.bytes[Collation::kSortTable + 's'] = 0x01;
    EXPECT_EQ(keyValueOf(singleComponentKey(FieldType::String, 3),
                         bytesOf("\xDF"
                                 "ab"),
                         c),
              (Bytes{0x01, 0x01, 'a'}));
}

TEST(StringKeyBytesTest, ExpansionComesAfterCaseFoldingAndBeforeInversion) {
    Collation c = Collation::programDefault();
    setExpansion(c, 0, 'a', 'x', 'y'); // only the lower-case form expands
    const auto noCase = singleComponentKey(FieldType::String, 3, true, keyflag::kNoCase);
    // Abc folds to abc, expands to xybc, is cut to xyb and then inverted. Were expansion done
    // first, A would match no slot and the key would hold the inverted abc.
    const Bytes key = keyValueOf(noCase, bytesOf("Abc"), c);
    // The operator ~ works on int, so each result is cast back to one byte.
    EXPECT_EQ(key, (Bytes{static_cast<std::uint8_t>(~'x'), static_cast<std::uint8_t>(~'y'),
                          static_cast<std::uint8_t>(~'b')}));
}

TEST(StringKeyBytesTest, OemTablesExpandThenConvertThenUseTheOemSortTable) {
    Collation c = Collation::programDefault();
    for (int i = 0; i < 256; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Zeros would wipe out the key if this table were used, so a wrong choice of table cannot
        // go unnoticed.
        c.bytes[Collation::kSortTable + at] = 0; // must not be used
        c.bytes[Collation::kOemSortTable + at] = static_cast<std::uint8_t>(255 - i);
    }
    // The program-character-set slot expands \xE9; an OEM slot for the same byte is ignored.
    setExpansion(c, 0, 0xE9, 0xE8, 'e');
    setExpansion(c, 0, 0xE9, 'Z', 'Z', Collation::kOemExpansions);
    const Bytes row = bytesOf("\xE9\xFC"
                              "ab");
    // The expansion already cut to 4 bytes: E9 became E8 and e, FC and a follow, and b is pushed
    // out.
    Bytes expanded{0xE8, 'e', 0xFC, 'a'};
    ASSERT_NE(programToOem(std::uint8_t{0xE8}), 0xE8); // the conversion really changes bytes
    programToOem(expanded);
    Bytes expected;
    for (const std::uint8_t b : expanded) {
        // Applies the reversed OEM sort table by hand to the converted bytes.
        expected.push_back(static_cast<std::uint8_t>(255 - b));
    }
    EXPECT_EQ(keyValueOf(singleComponentKey(FieldType::String, 4), row, c, true), expected);

    // With the default collation an OEM key is the converted bytes themselves.
    Bytes converted = bytesOf("\xE9t\xE9 ");
    programToOem(converted);
    EXPECT_EQ(keyValueOf(singleComponentKey(FieldType::String, 4), bytesOf("\xE9t\xE9 "),
                         Collation::programDefault(), true),
              converted);
}

TEST(StringKeyBytesTest, CollateKeyStringWithIdentityTablesIsTheIdentity) {
    const Collation c = Collation::programDefault();
    // Covers all 256 byte values, 0 and blank included, so a default table that changed even one
    // of them would show.
    Bytes all(256);
    for (int i = 0; i < 256; ++i) {
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    Bytes out(all.size());
    // The output buffer has the size of the input, so nothing is cut or filled, and both switches
    // are off.
    collateKeyString(all, c, false, false, out);
    EXPECT_EQ(out, all);
}

} // namespace
} // namespace shv::storage
