/*
 * Checks when a component counts as empty and how an optional key then yields no entry for a row.
 * The first test asks isEmptyComponent directly, type by type. The others go through
 * buildKeyEntry, which reports success even when no entry results, so the absence shows only in
 * the optional it fills.
 */
#include "storage/keys/OptionalKey.h"

#include "KeyTestSupport.h"
#include "storage/keys/KeyEntry.h"

#include <algorithm>

namespace shv::storage {
namespace {

using test::Bytes;
using test::bytesOf;

TEST(OptionalKeyTest, EmptyComponentPerType) {
    struct Case {
        FieldType type;
        Bytes field;
        bool empty;
    };
    // Empty depends on the type: blanks for STRING and GROUP, a leading 0 for CSTRING and PSTRING
    // whatever follows it, and all bytes zero for numbers. DECIMAL F0 00 00 00 has only zero
    // digits, yet its sign nibble makes it non-empty.
    const Case cases[] = {
        {FieldType::String, bytesOf("    "), true},
        {FieldType::String, bytesOf("   x"), false},
        {FieldType::String, Bytes(4, 0), false}, // zeros are not blanks
        {FieldType::Group, bytesOf("    "), true},
        {FieldType::Group, Bytes{' ', ' ', 0, ' '}, false}, // a group is empty only all blank
        {FieldType::Group, Bytes(4, 0), false},
        {FieldType::CString, Bytes{0, 'x', 'y', 'z'}, true},
        {FieldType::CString, Bytes{' ', 0, 0, 0}, false},
        {FieldType::PString, Bytes{0, 'x', 'y', 'z'}, true},
        {FieldType::PString, Bytes{1, ' ', 0, 0}, false},
        {FieldType::Long, Bytes(4, 0), true},
        {FieldType::Long, Bytes{0, 0, 1, 0}, false},
        {FieldType::Decimal, Bytes(4, 0), true},
        {FieldType::Decimal, Bytes{0xF0, 0, 0, 0}, false},
        {FieldType::Real, Bytes(8, 0), true},
        {FieldType::Byte, Bytes{0}, true},
        {FieldType::Byte, Bytes{' '}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isEmptyComponent(c.type, c.field), c.empty) << static_cast<int>(c.type);
    }
}

class OptionalKeyEntryTest : public ::testing::Test {
protected:
    // A title STRING(6) and a LONG number, both in one key.
    KeyDescription key(std::uint8_t flags) const {
        KeyDescription k;
        k.flags = flags;
        k.components = {{0, FieldType::String, 0, 6, false}, {1, FieldType::Long, 6, 4, false}};
        return k;
    }
    // The title must have exactly 6 characters, or the number would miss its offset 6. The number
    // goes into the lowest byte of the LONG.
    static Bytes row(std::string_view title, std::uint8_t number) {
        Bytes r = bytesOf(title);
        r.insert(r.end(), {number, 0, 0, 0});
        return r;
    }
    std::optional<KeyEntry> entryFor(const KeyDescription& k, const Bytes& r) const {
        // Starting with an entry present means that an empty result proves buildKeyEntry cleared
        // it, rather than left it untouched.
        std::optional<KeyEntry> entry{KeyEntry{}};
        EXPECT_TRUE(buildKeyEntry(k, Collation::programDefault(), false, {1, 2}, r, 9, entry));
        return entry;
    }
};

TEST_F(OptionalKeyEntryTest, OptionalKeyGivesNoEntryOnlyWhenEveryComponentIsEmpty) {
    // Only the optional flag differs from the key used in the last check, so the differing result
    // for a blank row comes from that flag.
    const auto optional = key(keyflag::kOptional | keyflag::kDuplicates);
    EXPECT_FALSE(entryFor(optional, row("      ", 0)));
    EXPECT_TRUE(entryFor(optional, row("Dune  ", 0)));
    EXPECT_TRUE(entryFor(optional, row("      ", 1))); // one non-empty component is enough
    // A key that is not optional keeps its entry for a blank row.
    EXPECT_TRUE(entryFor(key(keyflag::kDuplicates), row("      ", 0)));
}

// Three rows give two entries, and the two left differ only in letter case.
TEST(OptionalKeyTest, BlankTitleGivesFewerEntriesThanRows) {
    KeyDescription title;
    title.flags = 0x07; // the catalogue's usual key: duplicates, optional, case-insensitive
    title.components = {{0, FieldType::String, 0, 8, false}};
    const Bytes rows[] = {bytesOf("Emma    "), bytesOf("        "), bytesOf("emma    ")};
    std::vector<KeyEntry> entries;
    std::uint32_t recordId = 1;
    for (const Bytes& r : rows) {
        std::optional<KeyEntry> entry;
        // The record id advances for the blank row too, so the entries belong to records 1 and 3.
        ASSERT_TRUE(
            buildKeyEntry(title, Collation::programDefault(), false, {5, 8}, r, recordId++, entry));
        if (entry) {
            entries.push_back(*entry);
        }
    }
    // An assert, because the lines below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    // Equal values under the case-insensitive key: the record ids keep them apart, in order.
    const auto first = keyEntryValue(true, entries[0].key);
    // The argument true says that the key allows duplicates, so the record id is left out of the
    // value returned.
    const auto second = keyEntryValue(true, entries[1].key);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin(), second.end()));
    // The whole keys still differ: record 1 sorts before record 3 once the folded titles tie.
    EXPECT_LT(entries[0].key, entries[1].key);
}

} // namespace
} // namespace shv::storage
