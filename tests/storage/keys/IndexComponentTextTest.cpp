/*
 * Checks how a text such as "-TITLE,AUTHOR" becomes a list of key components, each a field number
 * and a direction. The parser is run against declared fields and against stored fields, which
 * carry a single name. Accepted texts are compared component by component, and refused ones must
 * leave the caller's list as it was.
 */
#include "storage/keys/IndexComponentText.h"

#include <gtest/gtest.h>

namespace shv::storage {
namespace {

// A field's number is its position here, so the expected numbers depend on this order. AUTHORKEY
// begins with AUTHOR to catch a match on only part of a name.
std::vector<FieldDeclaration> bookFields() {
    std::vector<FieldDeclaration> fields(5);
    fields[0].label = "MOV:TITLE";
    fields[1].label = "MOV:AUTHOR";
    fields[2].label = "MOV:STARS";
    fields[3].label = "MOV:RATING";
    fields[3].externalName = "Score";
    fields[4].label = "MOV:AUTHORKEY";
    return fields;
}

TEST(IndexComponentTextTest, SignsBlanksAndCase) {
    struct Case {
        const char* text;
        std::vector<KeyComponent> components;
    };
    const Case cases[] = {
        {"MOV:TITLE", {{0, false}}},
        {"+MOV:TITLE", {{0, false}}},
        {"-MOV:TITLE", {{0, true}}},
        {"mov:title", {{0, false}}},
        {"  -Mov:Author,+MOV:TITLE", {{1, true}, {0, false}}},
        {"MOV:STARS,  MOV:TITLE ,-  mov:author ", {{2, false}, {0, false}, {1, true}}},
        {"TITLE", {{0, false}}},      // the name after the prefix
        {"-author", {{1, true}}},     // ... in any case
        {"AUTHORKEY", {{4, false}}},  // a longer name is not its prefix's match
        {"score", {{3, false}}},      // the external name
        {"MOV:RATING", {{3, false}}}, // ... and the label of the same field
        {"-TITLE,TITLE", {{0, true}, {0, false}}},
    };
    const auto fields = bookFields();
    for (const Case& c : cases) {
        std::vector<KeyComponent> components;
        ASSERT_TRUE(parseIndexComponents(c.text, fields, components)) << c.text;
        // Fatal, because the loop below indexes both lists by the length of the first.
        ASSERT_EQ(components.size(), c.components.size()) << c.text;
        for (std::size_t i = 0; i < components.size(); ++i) {
            EXPECT_EQ(components[i].fieldNumber, c.components[i].fieldNumber) << c.text;
            EXPECT_EQ(components[i].descending, c.components[i].descending) << c.text;
        }
    }
}

TEST(IndexComponentTextTest, FullNamesWinOverNamesWithoutPrefix) {
    // The field that matches only without its prefix comes first on purpose. A search that tried
    // both forms field by field would return 0; the expected 1 needs full names to be tried on all
    // fields first.
    std::vector<FieldDeclaration> fields(2);
    fields[0].label = "A:B:C"; // "B:C" after its prefix
    fields[1].label = "B:C";
    std::vector<KeyComponent> components;
    ASSERT_TRUE(parseIndexComponents("b:c", fields, components));
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0].fieldNumber, 1);
}

TEST(IndexComponentTextTest, StoredFieldsAreMatchedByTheirStoredName) {
    std::vector<StoredField> fields(3);
    fields[0].name = "MOV:TITLE";
    fields[1].name = "Score"; // an external name stands in for the label
    // fields[2] has no stored name and can never be named
    std::vector<KeyComponent> components;
    ASSERT_TRUE(parseIndexComponents("-title, SCORE", fields, components));
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].fieldNumber, 0);
    EXPECT_TRUE(components[0].descending);
    EXPECT_EQ(components[1].fieldNumber, 1);
    // Only "Score" is stored for the second field, so a label such as MOV:RATING finds nothing
    // here, although it does among declared fields.
    EXPECT_EQ(parseIndexComponents("MOV:RATING", fields, components).error,
              error::kInvalidIndexString);
}

TEST(IndexComponentTextTest, BadTextsAreError76AndChangeNothing) {
    // Several texts start with a valid component, such as "MOV:TITLE,", so a parser that stored
    // components as it went would be caught.
    const char* const texts[] = {
        "",
        "   ",
        "MOV:TITEL",
        "MOV:TITLE,",
        ",MOV:TITLE",
        "MOV:TITLE,,MOV:AUTHOR",
        "+",
        "-  ,MOV:TITLE",
        "+-MOV:TITLE",
        "MOV:TITLE MOV:AUTHOR",
        "MOV:",
        ":TITLE",
        "OTHER:TITLE",
        "MOV:TITLE;MOV:AUTHOR",
    };
    const auto fields = bookFields();
    for (const char* text : texts) {
        // Field 9 does not exist among the five fields, so finding it afterwards shows that the
        // list was neither cleared nor filled.
        std::vector<KeyComponent> components{{9, true}};
        EXPECT_EQ(parseIndexComponents(text, fields, components).error, error::kInvalidIndexString)
            << '"' << text << '"';
        ASSERT_EQ(components.size(), 1u);
        EXPECT_EQ(components[0].fieldNumber, 9);
    }
}

} // namespace
} // namespace shv::storage
