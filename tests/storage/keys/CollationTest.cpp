/*
 * Pins down the collation tables and their stored form. The tests start from the program default,
 * change single bytes where a difference has to show, and look at the result through the lookup
 * methods or through encoding and decoding. The tables lie in one byte array, so the tests reach
 * them by offset.
 */
#include "storage/keys/Collation.h"

#include "storage/keys/CollationEntry.h"

#include <gtest/gtest.h>

namespace shv::storage {
namespace {

TEST(CollationTest, ProgramDefaultHasIdentitySortTablesCasePairsAndClasses) {
    const Collation c = Collation::programDefault();
    for (int i = 0; i < 256; ++i) {
        const auto ch = static_cast<std::uint8_t>(i);
        EXPECT_EQ(c.sortByte(ch), ch);
        EXPECT_EQ(c.oemSortByte(ch), ch);
        const bool upper = ch >= 'A' && ch <= 'Z';
        const bool lower = ch >= 'a' && ch <= 'z';
        const bool digit = ch >= '0' && ch <= '9';
        // Upper and lower case ASCII letters lie 32 apart: 'A' is 65 and gives 97, 'a' gives 65
        // back. 0 means the character has no other case.
        const std::uint8_t expectedCase = upper   ? static_cast<std::uint8_t>(ch + 32)
                                          : lower ? static_cast<std::uint8_t>(ch - 32)
                                                  : std::uint8_t{0};
        EXPECT_EQ(c.otherCase(ch), expectedCase) << i;
        // Upper case is 1, lower case 2, a digit 4 and everything else 0, so '7' gives 4 and '_'
        // gives 0.
        const std::uint8_t expectedClass = upper ? 1 : lower ? 2 : digit ? 4 : 0;
        EXPECT_EQ(c.characterClass(ch), expectedClass) << i;
    }
    // Both expansion tables are empty.
    for (std::size_t i = Collation::kExpansions; i < Collation::kSize; ++i) {
        EXPECT_EQ(c.bytes[i], 0) << i;
    }
}

TEST(CollationTest, DefaultFoldsOnlyAsciiLettersAndUpperCasesOnlyAscii) {
    const Collation c = Collation::programDefault();
    EXPECT_EQ(c.foldCase('S'), 's');
    EXPECT_EQ(c.foldCase('s'), 's');
    EXPECT_EQ(c.foldCase('1'), '1');
    EXPECT_EQ(c.foldCase(0xC9), 0xC9); // É has no case pair in the default tables
    EXPECT_EQ(c.upperCase('x'), 'X');
    EXPECT_EQ(c.upperCase('X'), 'X');
    EXPECT_EQ(c.upperCase(0xE9), 0xE9);
}

TEST(CollationTest, ExpansionSlotsEndAtTheFirstSlotWithCharacterZero) {
    Collation c = Collation::programDefault();
    // A slot begins with the character, followed by the two it expands to.
    auto setSlot = [&c](std::size_t slot, std::uint8_t ch, std::uint8_t a, std::uint8_t b) {
        const std::size_t at = Collation::kExpansions + slot * Collation::kSlotSize;
        c.bytes[at] = ch;
        c.bytes[at + 1] = a;
        c.bytes[at + 2] = b;
    };
    setSlot(0, 0xDF, 's', 's');
    setSlot(1, 0xC6, 'A', 'E');
    setSlot(3, 0xE6, 'a', 'e'); // after the end marker in slot 2: never used
    ASSERT_TRUE(c.expansionOf(0xDF));
    EXPECT_EQ(c.expansionOf(0xDF)->first, 's');
    EXPECT_EQ(c.expansionOf(0xC6)->second, 'E');
    EXPECT_FALSE(c.expansionOf(0xE6));
    EXPECT_FALSE(c.expansionOf('a'));
    EXPECT_FALSE(c.expansionOf(0)); // character 0 marks the end, it never expands

    // All 16 slots used: the last one still counts.
    for (std::size_t slot = 0; slot < Collation::kExpansionSlots; ++slot) {
        // Fills slots 0 to 15 with 0xE0 to 0xEF, which also overwrites the end marker in slot 2.
        setSlot(slot, static_cast<std::uint8_t>(0xE0 + slot), 'x', 'y');
    }
    EXPECT_TRUE(c.expansionOf(0xEF));
    // With no end marker left, the search has to stop after the last slot by itself.
    EXPECT_FALSE(c.expansionOf(0xF0));
}

TEST(CollationTest, StoredFormNeedsExactly1152Bytes) {
    Collation c = Collation::programDefault();
    // One byte that differs from the default shows that the stored bytes are really taken over,
    // not replaced by default tables.
    c.bytes[5] = 0x99;
    EXPECT_EQ(Collation::fromBytes(c.bytes), c);
    std::vector<std::uint8_t> shortForm(c.bytes.begin(), c.bytes.end() - 1);
    EXPECT_FALSE(Collation::fromBytes(shortForm));
    std::vector<std::uint8_t> longForm(c.bytes.begin(), c.bytes.end());
    longForm.push_back(0);
    EXPECT_FALSE(Collation::fromBytes(longForm));
}

TEST(CollationTest, CollationEntryValueIsTheOemFlagThenTheCollation) {
    CollationEntry entry{true, Collation::programDefault()};
    entry.collation.bytes[Collation::kOemSortTable + 7] = 0x42;
    const auto value = entry.encode();
    // One flag byte and the 1152 bytes of the collation. The flag moves each table offset up by
    // one, hence the 1 + below.
    ASSERT_EQ(value.size(), 1153u);
    EXPECT_EQ(value[0], 1);
    EXPECT_EQ(value[1 + Collation::kOemSortTable + 7], 0x42);
    const auto decoded = CollationEntry::decode(value);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->oem);
    EXPECT_EQ(decoded->collation, entry.collation);

    entry.oem = false;
    EXPECT_EQ(entry.encode()[0], 0);
    // 1152 bytes would do for a bare collation, but here they are one short because of the flag.
    EXPECT_FALSE(CollationEntry::decode(std::span(value).first(1152)));
}

} // namespace
} // namespace shv::storage
