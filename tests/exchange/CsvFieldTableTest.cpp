/*
 * Checks how a table declaration is turned into the list of values that make up a comma-delimited
 * line. Small declarations go through build, and the offsets of the value slots are compared with
 * ones worked out by hand, for groups, arrays and overlays. A last test runs a list of
 * declarations at and beyond the limits and compares the error of each. No file or record bytes
 * are involved: all results follow from the declaration alone.
 */
#include "exchange/CsvFieldTable.h"

#include "CsvTestSupport.h"

#include <gtest/gtest.h>

namespace shv::exchange::test {
namespace {

namespace error = storage::error;

// Collects the offsets in the order the slots are visited, so the tests check the order of the
// values as well as their places. The callback returns true to go on to the next slot.
std::vector<std::size_t> valueOffsets(const CsvFieldTable& fields) {
    std::vector<std::size_t> offsets;
    fields.forEachValue([&](const CsvValueSlot& slot) {
        offsets.push_back(slot.offset);
        return true;
    });
    return offsets;
}

TEST(CsvFieldTable, GroupsCountTheirMembersAndGiveTheirMembersValues) {
    // A:STRING(4) @0, G GROUP(8) @4 { X:LONG @4, H GROUP(4) @8 { Y:SHORT @8, Z:SHORT @10 } },
    // B:BYTE @12
    CsvFieldTable fields;
    ASSERT_TRUE(CsvFieldTable::build(
                    table(13, {field(FieldType::String, 0, 4), field(FieldType::Group, 4, 8),
                               field(FieldType::Long, 4, 4, 1), field(FieldType::Group, 8, 4, 1),
                               field(FieldType::Short, 8, 2, 2), field(FieldType::Short, 10, 2, 2),
                               field(FieldType::Byte, 12, 1)}),
                    fields)
                    .ok());
    ASSERT_EQ(fields.fields().size(), 7u);
    // The count takes in members at every depth: G has X, H, Y and Z, which makes 4, while H has
    // only Y and Z. A count of direct members would give 2 for G.
    EXPECT_EQ(fields.fields()[1].members, 4u);
    EXPECT_EQ(fields.fields()[3].members, 2u);
    EXPECT_EQ(fields.fields()[0].members, 0u);
    for (const CsvField& entry : fields.fields())
        EXPECT_FALSE(entry.overlay);
    // The groups at 4 and 8 add no value themselves; those offsets appear once each, for X and for
    // Y.
    EXPECT_EQ(valueOffsets(fields), (std::vector<std::size_t>{0, 4, 8, 10, 12}));
}

TEST(CsvFieldTable, ArraysAndDimensionedGroupsGiveOneValuePerElementInStorageOrder) {
    // N:SHORT,DIM(3) @0; G GROUP,DIM(2) of 3 bytes @6 { C:BYTE @6, D:SHORT @7 }
    CsvFieldTable fields;
    ASSERT_TRUE(
        CsvFieldTable::build(
            table(12, {field(FieldType::Short, 0, 2, 0, 3), field(FieldType::Group, 6, 3, 0, 2),
                       field(FieldType::Byte, 6, 1, 1), field(FieldType::Short, 7, 2, 1)}),
            fields)
            .ok());
    // The three elements of N lie 2 bytes apart at 0, 2 and 4. G repeats as a whole, so C and D of
    // its first element, 6 and 7, come before those of the second, 3 bytes on at 9 and 10.
    EXPECT_EQ(valueOffsets(fields), (std::vector<std::size_t>{0, 2, 4, 6, 7, 9, 10}));
}

TEST(CsvFieldTable, OverlaysAndTheirMembersGiveNoValue) {
    // A:LONG @0; B:STRING(4) @0 OVER(A); G GROUP @4 {X:BYTE @4}; O GROUP @4 OVER(G) {Y:BYTE @4}
    CsvFieldTable fields;
    ASSERT_TRUE(CsvFieldTable::build(
                    table(5, {field(FieldType::Long, 0, 4), field(FieldType::String, 0, 4),
                              field(FieldType::Group, 4, 1), field(FieldType::Byte, 4, 1, 1),
                              field(FieldType::Group, 4, 1), field(FieldType::Byte, 4, 1, 1)}),
                    fields)
                    .ok());
    const auto entries = fields.fields();
    EXPECT_FALSE(entries[0].overlay);
    EXPECT_TRUE(entries[1].overlay);  // same offset, same level
    EXPECT_FALSE(entries[2].overlay); // beyond the previous field
    EXPECT_FALSE(entries[3].overlay); // same offset but one level deeper
    EXPECT_TRUE(entries[4].overlay);  // back at the offset of the member before it
    EXPECT_TRUE(entries[5].overlay);  // member of an overlay group
    // Six fields leave two values, A at 0 and X at 4. Y has the same place as X but falls away
    // with its group.
    EXPECT_EQ(valueOffsets(fields), (std::vector<std::size_t>{0, 4}));
}

// One declaration with the error build must answer; 0 means that it is accepted.
struct DeclarationCase {
    const char* what;
    storage::TableDeclaration declaration;
    int error;
};

// Gives depth groups, each one level inside the last, around a single BYTE. With depth 2 the
// groups are at levels 0 and 1 and the BYTE at level 2. All of them share offset 0 and one byte,
// so only the nesting can be the cause of a refusal.
std::vector<FieldDeclaration> nestedGroups(std::size_t depth) {
    std::vector<FieldDeclaration> fields;
    for (std::size_t level = 0; level < depth; ++level)
        fields.push_back(field(FieldType::Group, 0, 1, static_cast<std::uint16_t>(level)));
    fields.push_back(field(FieldType::Byte, 0, 1, static_cast<std::uint16_t>(depth)));
    return fields;
}

TEST(CsvFieldTable, RefusesDeclarationsItCannotHold) {
    storage::TableDeclaration withKey = mixedTable();
    withKey.keys.push_back({});
    storage::TableDeclaration withMemo = mixedTable();
    withMemo.memos.push_back({});
    // Limits are tested from both sides: 65279 bytes pass and 65280 do not, 100 groups pass and
    // 101 do not. An ANY field is accepted as an overlay because overlays give no value. Three
    // group elements of 2 bytes need 6 and the record has 5. In the case of values laid over each
    // other, outer steps 0 to 2 plus inner steps 0 and 1 reach bytes 1 and 2 twice, though all
    // stay inside the record. The empty group would give the same byte 1000 times.
    const std::vector<DeclarationCase> cases = {
        {"record of 65279 bytes", table(65279, {field(FieldType::String, 0, 65279)}), 0},
        {"record of 65280 bytes", table(65280, {field(FieldType::String, 0, 100)}),
         error::kInvalidRecordDeclaration},
        {"a key", withKey, error::kInvalidRecordDeclaration},
        {"a memo", withMemo, error::kInvalidRecordDeclaration},
        {"a MEMO type field", table(8, {field(FieldType::Memo, 0, 8)}),
         error::kUnsupportedDataType},
        {"an ANY field", table(8, {field(FieldType::Long, 0, 4), field(FieldType::Any, 4, 4)}),
         error::kUnsupportedDataType},
        {"an ANY overlay", table(8, {field(FieldType::Long, 0, 4), field(FieldType::Any, 0, 4)}),
         0},
        {"100 groups deep", table(1, nestedGroups(100)), 0},
        {"101 groups deep", table(1, nestedGroups(101)), error::kInvalidFieldTypeDescriptor},
        {"a member without its group", table(4, {field(FieldType::Long, 0, 4, 1)}),
         error::kInvalidFieldTypeDescriptor},
        {"a field past the record", table(10, {field(FieldType::String, 0, 11)}),
         error::kInvalidRecordDeclaration},
        {"group elements past the record",
         table(5, {field(FieldType::Group, 0, 2, 0, 3), field(FieldType::Short, 0, 2, 1)}),
         error::kInvalidRecordDeclaration},
        {"a STRING without bytes", table(4, {field(FieldType::String, 0, 0)}),
         error::kInvalidRecordDeclaration},
        {"values laid over each other",
         table(4, {field(FieldType::Group, 0, 1, 0, 3), field(FieldType::Group, 0, 1, 1, 2),
                   field(FieldType::Byte, 0, 1, 2)}),
         error::kInvalidRecordDeclaration},
        {"an empty group repeated",
         table(1, {field(FieldType::Group, 0, 0, 0, 1000), field(FieldType::Byte, 0, 1, 1)}),
         error::kInvalidRecordDeclaration},
    };
    for (const DeclarationCase& c : cases) {
        // Each case gets a new table, so nothing from the declaration before it can affect the
        // result.
        CsvFieldTable fields;
        EXPECT_EQ(CsvFieldTable::build(c.declaration, fields).error, c.error) << c.what;
    }
}

} // namespace
} // namespace shv::exchange::test
