/*
 * Checks that a key, whether declared in a program or read from a stored definition, resolves to a
 * KeyDescription: a flag byte plus one layout per component. The fixture holds one table of five
 * fields, and key() wraps an attribute word and a component list into a declaration. Components
 * name fields by their position in the table's list, so inserting or reordering fields changes
 * what the literal numbers in the tests mean. Failures are compared by error code.
 */
#include "storage/keys/KeyDescription.h"

#include <gtest/gtest.h>

namespace shv::storage {
namespace {

// size is the length of the whole field; dividing it by elements gives the length of one element,
// so 8 bytes over 4 elements is 2. elements must not be zero, and the division drops any
// remainder.
FieldDeclaration field(FieldType type, std::uint16_t offset, std::uint16_t size, std::string label,
                       std::uint16_t elements = 1) {
    FieldDeclaration f;
    f.type = type;
    f.offset = offset;
    f.totalSize = size;
    f.elementSize = static_cast<std::uint16_t>(size / elements);
    f.elements = elements;
    f.label = std::move(label);
    return f;
}

class KeyDescriptionTest : public ::testing::Test {
protected:
    // The fields lie without gaps and the last ends at 36 + 28 = 64, exactly the record length.
    // The failure tests depend on that, on field 3 being the only array and on 5 being the first
    // position past the list.
    KeyDescriptionTest() {
        table.recordLength = 64;
        table.fields = {
            field(FieldType::String, 0, 20, "MOV:TITLE"),
            field(FieldType::Long, 20, 4, "MOV:NUMBER"),
            field(FieldType::Decimal, 24, 4, "MOV:VALUE"),
            field(FieldType::Short, 28, 8, "MOV:SCORES", 4), // an array of four
            field(FieldType::Group, 36, 28, "MOV:CREATED"),
        };
    }

    KeyDeclaration key(std::uint32_t attributes, std::vector<KeyComponent> components) {
        KeyDeclaration k;
        k.label = "MOV:SOMEKEY";
        k.attributes = attributes;
        k.components = std::move(components);
        return k;
    }

    TableDeclaration table;
};

TEST_F(KeyDescriptionTest, ResolvesComponentsFromTheFieldList) {
    KeyDescription description;
    ASSERT_TRUE(
        describeDeclaredKey(key(7, {{1, false}, {0, true}, {4, false}}), table, description));
    EXPECT_EQ(description.flags, 0x07);
    const std::vector<KeyComponentLayout> expected{
        {1, FieldType::Long, 20, 4, false},
        {0, FieldType::String, 0, 20, true},
        {4, FieldType::Group, 36, 28, false},
    };
    EXPECT_EQ(description.components, expected);
    // The value length is the sum of the components, 4 + 20 + 28 = 52, while the row extent is the
    // furthest end among them, 36 + 28 = 64.
    EXPECT_EQ(description.valueLength(), 52u);
    EXPECT_EQ(description.rowExtent(), 64u);
    EXPECT_TRUE(description.duplicates());
    EXPECT_TRUE(description.optional());
    EXPECT_TRUE(description.caseInsensitive());
    EXPECT_FALSE(description.buildOnly());
}

TEST_F(KeyDescriptionTest, DeclaredAttributesBecomeStoredFlags) {
    struct Case {
        std::uint32_t attributes;
        bool withComponents;
        std::uint8_t flags;
    };
    // Attribute 0x4000 turns up as 0x20 in the stored byte, and a key without components gains
    // 0x40 as well: 0x4007 gives 0x27 with a component and 0x67 without.
    const Case cases[] = {
        {0x0001, true, 0x01}, {0x0007, true, 0x07}, {0x4007, false, 0x67}, {0x4007, true, 0x27},
        {0x0010, true, 0x10}, {0x0008, true, 0x08}, {0x0000, true, 0x00},
    };
    for (const Case& c : cases) {
        KeyDescription description;
        std::vector<KeyComponent> components;
        if (c.withComponents) {
            components.push_back({0, false});
        }
        ASSERT_TRUE(describeDeclaredKey(key(c.attributes, components), table, description));
        EXPECT_EQ(description.flags, c.flags) << std::hex << c.attributes;
    }
    KeyDescription runtime;
    ASSERT_TRUE(describeDeclaredKey(key(0x4007, {}), table, runtime));
    EXPECT_TRUE(runtime.runtimeIndex());
    EXPECT_TRUE(runtime.buildOnly());
    EXPECT_EQ(runtime.valueLength(), 0u);
}

TEST_F(KeyDescriptionTest, BadComponentsFailAndLeaveTheDescriptionAlone) {
    struct Case {
        std::vector<KeyComponent> components;
        int error;
    };
    const Case cases[] = {
        {{{3, false}}, error::kInvalidFieldTypeDescriptor},            // array field
        {{{0, false}, {3, true}}, error::kInvalidFieldTypeDescriptor}, // array as second component
        {{{5, false}}, error::kInvalidRecordDeclaration},              // no such field
    };
    for (const Case& c : cases) {
        KeyDescription description;
        // A marker that attribute word 1 would not produce, so a write to the output before the
        // failure is noticed shows up below.
        description.flags = 0x99;
        EXPECT_EQ(describeDeclaredKey(key(1, c.components), table, description).error, c.error);
        EXPECT_EQ(description.flags, 0x99);
        EXPECT_TRUE(description.components.empty());
    }

    table.recordLength = 60; // the group would reach past the record
    KeyDescription description;
    EXPECT_EQ(describeDeclaredKey(key(1, {{4, false}}), table, description).error,
              error::kInvalidRecordDeclaration);
    table.recordLength = 0; // stored layout: no record length to check against
    EXPECT_TRUE(describeDeclaredKey(key(1, {{4, false}}), table, description));
}

TEST_F(KeyDescriptionTest, StoredKeysResolveAgainstTheStoredFields) {
    StoredDefinition definition;
    definition.recordLength = 64;
    // Keeps the declared order, so that a component number means the same field in both forms.
    for (const FieldDeclaration& f : table.fields) {
        StoredField stored;
        stored.type = f.type;
        stored.offset = f.offset;
        stored.elements = f.elements;
        stored.totalSize = f.totalSize;
        definition.fields.push_back(stored);
    }
    StoredKey stored;
    stored.flags = 0x05;
    // Each pair is a field number and a direction: {2, 1} is the decimal at offset 24, descending,
    // and {1, 0} the long at offset 20, ascending.
    stored.components = {{2, 1}, {1, 0}};
    KeyDescription description;
    ASSERT_TRUE(describeStoredKey(stored, definition, description));
    EXPECT_EQ(description.flags, 0x05);
    const std::vector<KeyComponentLayout> expected{
        {2, FieldType::Decimal, 24, 4, true},
        {1, FieldType::Long, 20, 4, false},
    };
    EXPECT_EQ(description.components, expected);

    // Field 3 brings its four elements along, so the stored path must refuse an array just as the
    // declared path does.
    stored.components = {{3, 0}};
    EXPECT_EQ(describeStoredKey(stored, definition, description).error,
              error::kInvalidFieldTypeDescriptor);
}

} // namespace
} // namespace shv::storage
