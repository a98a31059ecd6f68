/*
 * Holds the book table's declaration, as the storage engine receives it, to fixed sizes, offsets,
 * labels and key flags. One test reads the declaration directly; the other converts it to a stored
 * definition and checks what its keys and fields have become there. A field that changes size
 * moves the offsets behind it, which the checks on BUYPRICE and CAST bring to light.
 */
#include "catalogue/BookDeclaration.h"

#include "storage/table/DeclaredDefinition.h"
#include "storage/table/DefinitionValidation.h"
#include "storage/table/KeyFlags.h"
#include "storage/table/StoredDefinition.h"

#include <gtest/gtest.h>

namespace shv::catalogue {
namespace {

TEST(BookDeclaration, IsAValidEngineDeclarationWithTheBookLayout) {
    const storage::TableDeclaration declaration = bookEngineDeclaration();
    EXPECT_TRUE(storage::validateDeclaration(declaration).ok());
    EXPECT_EQ(declaration.recordLength, 14516);
    EXPECT_TRUE(declaration.createAllowed);
    ASSERT_EQ(declaration.fields.size(), 37u);
    ASSERT_EQ(declaration.keys.size(), 24u);

    const auto& price = declaration.fields[bookfield::BUYPRICE];
    EXPECT_EQ(price.label, "MOV:BUYPRICE");
    EXPECT_EQ(price.type, storage::FieldType::Decimal);
    EXPECT_EQ(price.offset, 120);
    EXPECT_EQ(price.totalSize, 4);
    EXPECT_EQ(price.places, 2);
    const auto& created = declaration.fields[bookfield::CREATED];
    EXPECT_EQ(created.type, storage::FieldType::Group);
    EXPECT_EQ(created.totalSize, 8);
    // Nesting 1 places the date inside the CREATED group, which itself takes 8 bytes.
    EXPECT_EQ(declaration.fields[bookfield::CREATEDDATE].nesting, 1);
    // CAST is the last field: its 8000 bytes start at 6516 and run to the end of the record.
    EXPECT_EQ(declaration.fields[bookfield::CAST].offset, 14516 - 8000);
}

TEST(BookDeclaration, KeysCarryTheirComponentsAndStoredFlags) {
    const storage::TableDeclaration declaration = bookEngineDeclaration();
    const auto& title = declaration.keys[8];
    EXPECT_EQ(title.label, "MOV:TITLEKEYKEY");
    EXPECT_FALSE(title.externalName.has_value());
    ASSERT_EQ(title.components.size(), 3u);
    EXPECT_EQ(title.components[0].fieldNumber, bookfield::TITLE);
    EXPECT_EQ(title.components[1].fieldNumber, bookfield::CATEGORY);
    EXPECT_EQ(title.components[2].fieldNumber, bookfield::AUTHOR);

    storage::StoredDefinition stored;
    ASSERT_TRUE(storage::definitionFromDeclaration(declaration, stored).ok());
    ASSERT_EQ(stored.keys.size(), 24u);
    EXPECT_EQ(stored.keys[0].flags, 0x01);
    EXPECT_EQ(stored.keys[1].flags, 0x07);
    // Key 2 has no components; its flags are those of key 1 with 0x60 added, 0x07 | 0x60 = 0x67.
    EXPECT_EQ(stored.keys[2].flags, 0x67);
    EXPECT_TRUE(stored.keys[2].components.empty());
    for (const auto& field : stored.fields) {
        // Members of a group lie on the same bytes as the group, yet that must not mark them as
        // overlays.
        EXPECT_FALSE(field.overlay) << field.name.value_or("?");
    }
}

} // namespace
} // namespace shv::catalogue
