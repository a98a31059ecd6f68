/*
 * Checks how a program's table declaration is held against the definition stored in a data file.
 * Key attributes are first tested as stored bits, then two definitions are compared directly, one
 * change at a time. The remaining tests go the whole way: a declaration is turned into definition
 * blocks, and definitionAtOpen reads these back, compares them and yields both the layout to use
 * and the stored definition. Failures must leave both results as they were.
 */
#include "storage/table/DefinitionComparison.h"

#include "DeclarationSamples.h"
#include "storage/table/DeclaredDefinition.h"
#include "storage/table/DefinitionStream.h"
#include "storage/table/KeyFlags.h"
#include "storage/table/TableDefinition.h"

#include <functional>
#include <gtest/gtest.h>

namespace shv::storage {
namespace {

// The low five bits carry over unchanged and 0x4000 becomes 0x20. Bit 0x40 shows up only where
// 0x4000 meets a key without components, so 0x4007 gives 0x67 with none, while 0x401F gives 0x3F
// with one. Attribute 0x8000 has no stored bit.
TEST(KeyFlags, DeclaredAttributesMapOntoStoredBits) {
    struct Case {
        std::uint32_t attributes;
        std::size_t components;
        std::uint8_t flags;
    };
    const Case cases[] = {
        {0x0001, 3, 0x01}, {0x0007, 1, 0x07}, {0x4007, 0, 0x67}, {0x4000, 2, 0x20},
        {0x0008, 1, 0x08}, {0x0010, 1, 0x10}, {0x8000, 1, 0x00}, {0x401F, 1, 0x3F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyFlagsFromAttributes(c.attributes, c.components), c.flags) << c.attributes;
        // The way back is judged by the flags it gives, not by the attributes, because 0x8000 is
        // lost in storing.
        const std::uint32_t back = keyAttributesFromFlags(c.flags);
        EXPECT_EQ(keyFlagsFromAttributes(back, c.components), c.flags) << c.attributes;
    }
    // Bit 0x40 adds nothing to the attributes; the empty component list already implies it.
    EXPECT_EQ(keyAttributesFromFlags(0x67), 0x4007u);
}

// Extends the small table so that each comparison case has something to change: a fourth field
// with a picture, a second key component and a BLOB beside the plain memo.
StoredDefinition storedSample() {
    TableDeclaration t = samples::smallTable();
    // The new field takes bytes 10 to 13, so the record grows from 10 to 14.
    t.recordLength = 14;
    t.fields.push_back(samples::field(FieldType::String, 10, "T:CODE", 4));
    t.fields.back().picture = "@s4";
    t.keys[0].components.push_back({3, false});
    MemoDeclaration blob;
    blob.label = "T:PHOTO";
    blob.blob = true;
    blob.size = 0;
    t.memos.push_back(blob);
    StoredDefinition d;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(definitionFromDeclaration(t, d).ok());
    return d;
}

// One difference to apply to a copy of the stored definition, with the error code the comparison
// must then give.
struct ComparisonCase {
    const char* name;
    std::function<void(StoredDefinition&)> change;
    int expected;
};

// Differences in the layout of records, memos or keys are refused. Names, pictures, decimal
// details, memo flags, a BLOB's size and the primary bit may differ, so a program that only
// renames a field can still open the file.
TEST(DefinitionComparison, ListedDifferencesFailAndOthersAreAccepted) {
    constexpr int kBad = error::kInvalidRecordDeclaration;
    constexpr int kOk = error::kNone;
    const ComparisonCase cases[] = {
        {"identical", [](StoredDefinition&) {}, kOk},
        {"version", [](StoredDefinition& d) { d.version = 1; }, kBad},
        {"record length", [](StoredDefinition& d) { d.recordLength = 15; }, kBad},
        {"field count", [](StoredDefinition& d) { d.fields.pop_back(); }, kBad},
        {"memo count", [](StoredDefinition& d) { d.memos.pop_back(); }, kBad},
        {"key count", [](StoredDefinition& d) { d.keys.push_back(d.keys[0]); }, kBad},
        {"field type", [](StoredDefinition& d) { d.fields[3].type = FieldType::CString; }, kBad},
        {"field offset", [](StoredDefinition& d) { d.fields[1].offset = 5; }, kBad},
        {"element count", [](StoredDefinition& d) { d.fields[0].elements = 2; }, kBad},
        {"total size", [](StoredDefinition& d) { d.fields[0].totalSize = 3; }, kBad},
        {"overlay flag", [](StoredDefinition& d) { d.fields[2].overlay = true; }, kBad},
        {"field number", [](StoredDefinition& d) { d.fields[2].fieldNumber = 7; }, kBad},
        {"memo size", [](StoredDefinition& d) { d.memos[0].size = 101; }, kBad},
        {"key flags", [](StoredDefinition& d) { d.keys[0].flags |= keyflag::kNoCase; }, kBad},
        {"key component count", [](StoredDefinition& d) { d.keys[0].components.pop_back(); }, kBad},
        {"component field", [](StoredDefinition& d) { d.keys[0].components[1].fieldNumber = 0; },
         kBad},
        {"component direction", [](StoredDefinition& d) { d.keys[0].components[0].direction = 1; },
         kBad},
        {"field name", [](StoredDefinition& d) { d.fields[0].name = "OTHER"; }, kOk},
        {"absent field name", [](StoredDefinition& d) { d.fields[0].name = std::nullopt; }, kOk},
        {"picture", [](StoredDefinition& d) { d.fields[3].picture = "@s2"; }, kOk},
        {"decimal places", [](StoredDefinition& d) { d.fields[2].places = 0; }, kOk},
        {"decimal element size", [](StoredDefinition& d) { d.fields[2].decimalSize = 1; }, kOk},
        {"string element size", [](StoredDefinition& d) { d.fields[0].elementLength = 2; }, kOk},
        {"memo flags", [](StoredDefinition& d) { d.memos[0].flags = 0; }, kOk},
        {"memo names", [](StoredDefinition& d) { d.memos[0].externalName = "N"; }, kOk},
        {"BLOB size", [](StoredDefinition& d) { d.memos[1].size = 5000; }, kOk},
        {"key names", [](StoredDefinition& d) { d.keys[0].label = "T:OTHER"; }, kOk},
        {"primary bit", [](StoredDefinition& d) { d.keys[0].flags |= keyflag::kPrimary; }, kOk},
    };
    const StoredDefinition declared = storedSample();
    for (const auto& c : cases) {
        // Each case starts from a new copy, so that changes do not add up and a failure points to
        // one difference.
        StoredDefinition stored = declared;
        c.change(stored);
        EXPECT_EQ(compareDefinitions(declared, stored).error, c.expected) << c.name;
    }
}

// Holds a declaration and the blocks made from it. Tests may alter the declaration afterwards; the
// blocks keep the state from before and play the part of the file.
class DefinitionAtOpen : public ::testing::Test {
protected:
    void SetUp() override {
        declaration = samples::smallTable();
        // A fatal failure here makes the framework skip the test body, so no test runs on missing
        // blocks.
        ASSERT_TRUE(definitionBlocksFor(declaration, blocks).ok());
    }
    TableDeclaration declaration;
    std::vector<DefinitionBlock> blocks;
};

// The label is changed after the blocks were made. The layout must follow the program's
// declaration, while the stored definition keeps the old name.
TEST_F(DefinitionAtOpen, MatchingDeclarationIsUsedAsDeclared) {
    declaration.oem = true;
    declaration.fields[0].label = "T:RENAMED";
    TableDeclaration layout;
    StoredDefinition stored;
    ASSERT_TRUE(definitionAtOpen(declaration, blocks, layout, stored).ok());
    EXPECT_EQ(layout.fields[0].label, "T:RENAMED");
    EXPECT_TRUE(layout.oem);
    EXPECT_EQ(stored.fields[0].name, "T:NAME");
}

TEST_F(DefinitionAtOpen, StoredPrimaryBitIsNotADifference) {
    StoredDefinition d;
    ASSERT_TRUE(definitionFromDeclaration(declaration, d).ok());
    d.keys[0].flags |= keyflag::kPrimary;
    // Replaces the fixture's blocks with ones that carry the primary bit, which the declaration
    // lacks.
    ASSERT_TRUE(cutDefinition(encodeDefinition(d), blocks).ok());
    TableDeclaration layout;
    StoredDefinition stored;
    EXPECT_TRUE(definitionAtOpen(declaration, blocks, layout, stored).ok());
}

// A declaration without a record has nothing to compare, so the layout comes from the file. The
// price field comes back as PRICE because its external name is what was stored. The OEM setting
// still comes from the program.
TEST_F(DefinitionAtOpen, ProgramWithoutRecordTakesTheStoredLayout) {
    TableDeclaration none;
    none.oem = true;
    TableDeclaration layout;
    StoredDefinition stored;
    ASSERT_TRUE(definitionAtOpen(none, blocks, layout, stored).ok());
    EXPECT_EQ(layout.recordLength, 10);
    ASSERT_EQ(layout.fields.size(), 3u);
    EXPECT_EQ(layout.fields[2].label, "PRICE");
    EXPECT_EQ(layout.keys[0].attributes, keyattr::kDuplicates);
    EXPECT_TRUE(layout.oem);
}

TEST_F(DefinitionAtOpen, MismatchOrDamageFailsAndLeavesTheResultsAlone) {
    TableDeclaration layout;
    // The 77 marks both results, so that any write on a failing path shows at the end.
    layout.recordLength = 77;
    StoredDefinition stored;
    stored.recordLength = 77;

    TableDeclaration other = declaration;
    other.fields[1].type = FieldType::ULong;
    EXPECT_EQ(definitionAtOpen(other, blocks, layout, stored).error,
              error::kInvalidRecordDeclaration);

    std::vector<DefinitionBlock> cut = blocks;
    // One byte less makes the stream end inside its last key component.
    cut[0].bytes.resize(cut[0].bytes.size() - 1);
    EXPECT_EQ(definitionAtOpen(declaration, cut, layout, stored).error, error::kInvalidDataFile);
    EXPECT_EQ(definitionAtOpen(declaration, {}, layout, stored).error, error::kInvalidDataFile);

    EXPECT_EQ(layout.recordLength, 77);
    EXPECT_EQ(stored.recordLength, 77);
}

// A record of 16000 bytes is over the limit of 15000, and the failure must leave the block list
// empty.
TEST(DefinitionForCreate, InvalidDeclarationGivesNoBlocks) {
    TableDeclaration t = samples::smallTable();
    t.recordLength = 16000;
    std::vector<DefinitionBlock> blocks;
    EXPECT_EQ(definitionBlocksFor(t, blocks).error, error::kInvalidRecordDeclaration);
    EXPECT_TRUE(blocks.empty());
}

} // namespace
} // namespace shv::storage
