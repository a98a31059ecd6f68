// The maker of a build's key values must give the bytes buildKeyValue gives, under every
// collation, character set and case rule.
#include "KeyTestSupport.h"
#include "storage/keys/StringCollation.h"

#include <numeric>
#include <random>

namespace shv::storage {
namespace {

using test::Bytes;

// Strings of every kind, a number and a descending string, one after another in the row.
KeyDescription mixedKey(std::uint8_t flags) {
    KeyDescription key;
    key.flags = flags;
    key.components = {
        KeyComponentLayout{1, FieldType::String, 0, 12, false},
        KeyComponentLayout{2, FieldType::CString, 12, 6, false},
        KeyComponentLayout{3, FieldType::PString, 18, 6, false},
        KeyComponentLayout{4, FieldType::Long, 24, 4, false},
        KeyComponentLayout{5, FieldType::String, 28, 5, true},
    };
    return key;
}

// A stored collation unlike the program's: shuffled sort tables and a case table that pairs
// more than A-Z.
Collation shuffledCollation(bool withExpansion) {
    Collation c = Collation::programDefault();
    std::mt19937 random(42);
    std::array<std::uint8_t, 256> order{};
    std::iota(order.begin(), order.end(), std::uint8_t{0});
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i = 0; i < 256; ++i) {
        c.bytes[Collation::kSortTable + i] = order[i];
        c.bytes[Collation::kOemSortTable + i] = order[255 - i];
    }
    c.bytes[Collation::kClasses + 0xC9] = Collation::kUpperCase;
    c.bytes[Collation::kCaseTable + 0xC9] = 0xE9;
    if (withExpansion) {
        c.bytes[Collation::kExpansions] = 0xDF;
        c.bytes[Collation::kExpansions + 1] = 's';
        c.bytes[Collation::kExpansions + 2] = 's';
    }
    return c;
}

// The program's collation with one upper-case letter no longer classed as one: the letters
// that fold are no longer one run, or a shorter one.
Collation keptLetter(std::uint8_t letter) {
    Collation c = Collation::programDefault();
    c.bytes[Collation::kClasses + letter] = 0;
    return c;
}

Bytes randomRow(std::mt19937& random) {
    // Mostly letters, some of every byte, and now and then the expanding character.
    Bytes row(40);
    for (auto& byte : row) {
        const auto pick = random() % 10;
        byte = pick < 6   ? static_cast<std::uint8_t>("AbCdEfGhIjKl "[random() % 13])
               : pick < 8 ? std::uint8_t{0xDF}
                          : static_cast<std::uint8_t>(random() % 256);
    }
    return row;
}

TEST(KeyValueMakerTest, GivesTheBytesOfBuildKeyValue) {
    struct Case {
        const char* name;
        Collation collation;
        bool oem;
        std::uint8_t flags;
    };
    const Case cases[] = {
        {"default", Collation::programDefault(), false, 0},
        {"default, no case", Collation::programDefault(), false, keyflag::kNoCase},
        {"shuffled", shuffledCollation(false), false, 0},
        {"shuffled, no case", shuffledCollation(false), false, keyflag::kNoCase},
        {"shuffled, OEM", shuffledCollation(false), true, 0},
        {"shuffled, OEM, no case", shuffledCollation(false), true, keyflag::kNoCase},
        {"default, no case, M kept", keptLetter('M'), false, keyflag::kNoCase},
        {"default, no case, Z kept", keptLetter('Z'), false, keyflag::kNoCase},
        {"expanding", shuffledCollation(true), false, keyflag::kNoCase},
        {"expanding, OEM", shuffledCollation(true), true, 0},
    };
    std::mt19937 random(20261221);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyDescription key = mixedKey(c.flags);
        const KeyValueMaker maker(key, c.collation, c.oem);
        // The value keeps its storage from row to row; what it held before never shows.
        Bytes made(100, 0xEE);
        for (int row = 0; row < 300; ++row) {
            const Bytes image = randomRow(random);
            Bytes expected;
            ASSERT_TRUE(buildKeyValue(key, c.collation, c.oem, image, expected).ok());
            ASSERT_TRUE(maker.make(image, made).ok());
            ASSERT_EQ(made, expected) << "row " << row;
        }
    }
}

TEST(KeyValueMakerTest, CharacterTableOnlyWithoutExpansions) {
    EXPECT_FALSE(characterKeyBytes(shuffledCollation(true), false, false).has_value());
    const Collation c = shuffledCollation(false);
    const auto table = characterKeyBytes(c, false, true);
    ASSERT_TRUE(table.has_value());
    // Upper-case letters fold first, then go through the sort table.
    EXPECT_EQ(table->table['A'], c.sortByte('a'));
    EXPECT_EQ(table->table[0xC9], c.sortByte(0xE9));
    EXPECT_EQ(table->table['z'], c.sortByte('z'));
    EXPECT_FALSE(table->oneRun);
    // The program's collation moves one run (A-Z) or nothing; a hole in the run or a moved
    // character elsewhere leaves only the table.
    struct Case {
        const char* name;
        Collation collation;
        bool foldCase;
        bool oneRun;
        std::uint8_t start, last, distance;
    };
    const Case cases[] = {
        {"keeps case", Collation::programDefault(), false, true, 0, 0, 0},
        {"folds case", Collation::programDefault(), true, true, 'A', 25, 32},
        {"Z kept", keptLetter('Z'), true, true, 'A', 24, 32},
        {"M kept", keptLetter('M'), true, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto made = characterKeyBytes(k.collation, false, k.foldCase);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->oneRun, k.oneRun);
        if (k.oneRun) {
            EXPECT_EQ(made->distance, k.distance);
            if (k.distance != 0) {
                EXPECT_EQ(made->runStart, k.start);
                EXPECT_EQ(made->runLast, k.last);
            }
        }
    }
}

TEST(KeyValueMakerTest, ShortRowIsRefusedAndLeavesTheValue) {
    const KeyDescription key = mixedKey(0);
    const KeyValueMaker maker(key, Collation::programDefault(), false);
    Bytes value = {1, 2, 3};
    const Status s = maker.make(Bytes(32, 'a'), value); // the last component ends at 33
    EXPECT_EQ(s.error, error::kInvalidRecordDeclaration);
    EXPECT_EQ(value, (Bytes{1, 2, 3}));
}

} // namespace
} // namespace shv::storage
