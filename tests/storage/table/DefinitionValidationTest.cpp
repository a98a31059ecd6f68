/*
 * Checks which table declarations and stored definitions are accepted and which error code the
 * others get. Most cases change one thing in the small sample table and validate the result, with
 * limits tested at the last good value and the first bad one. Stored definitions are checked
 * separately, since they also carry a version and may hold type numbers that no declaration would
 * use.
 */
#include "storage/table/DefinitionValidation.h"

#include "DeclarationSamples.h"

#include <functional>
#include <gtest/gtest.h>

namespace shv::storage {
namespace {

using samples::field;

// One change to the sample table and the error code that validation must then return.
struct ValidationCase {
    const char* name;
    std::function<void(TableDeclaration&)> change;
    int expected;
};

TEST(DefinitionValidation, DeclarationLimitsTypesNestingAndKeys) {
    const ValidationCase cases[] = {
        {"the sample as it is", [](TableDeclaration&) {}, error::kNone},
        {"record length 15000", [](TableDeclaration& t) { t.recordLength = 15000; }, error::kNone},
        {"record length 15001", [](TableDeclaration& t) { t.recordLength = 15001; },
         error::kInvalidRecordDeclaration},
        {"240 keys", [](TableDeclaration& t) { t.keys.resize(240, t.keys[0]); }, error::kNone},
        {"241 keys", [](TableDeclaration& t) { t.keys.resize(241, t.keys[0]); },
         error::kInvalidRecordDeclaration},
        {"255 memos", [](TableDeclaration& t) { t.memos.resize(255, t.memos[0]); }, error::kNone},
        {"256 memos", [](TableDeclaration& t) { t.memos.resize(256, t.memos[0]); },
         error::kInvalidRecordDeclaration},
        {"memo of 64000", [](TableDeclaration& t) { t.memos[0].size = 64000; }, error::kNone},
        {"memo of 64001", [](TableDeclaration& t) { t.memos[0].size = 64001; },
         error::kInvalidRecordDeclaration},
        {"a MEMO type among the fields",
         [](TableDeclaration& t) {
             // The record grows to 14 so that the field at bytes 10 to 13 fits, leaving its type
             // as the only fault.
             t.recordLength = 14;
             t.fields.push_back(field(FieldType::Memo, 10, "T:M", 4));
         },
         error::kUnsupportedDataType},
        {"PDECIMAL outside an overlay",
         [](TableDeclaration& t) {
             t.recordLength = 14;
             t.fields.push_back(field(FieldType::PDecimal, 10, "T:PD", 4));
         },
         error::kUnsupportedDataType},
        {"PDECIMAL and ANY as overlays",
         [](TableDeclaration& t) {
             // Both fields lie on bytes 4 to 7, which T:ID already holds, so they count as
             // overlays and the record stays at 10.
             t.fields.push_back(field(FieldType::PDecimal, 4, "T:PD", 4));
             t.fields.push_back(field(FieldType::Any, 4, "T:A", 4));
         },
         error::kNone},
        {"a field beyond the record", [](TableDeclaration& t) { t.fields[2].totalSize = 3; },
         error::kInvalidRecordDeclaration},
        {"a key component that is an array",
         [](TableDeclaration& t) {
             // Two elements of 2 bytes fill the same 4 bytes as before, so the layout still fits
             // and only the key is at fault.
             t.fields[0] = field(FieldType::String, 0, "T:NAME", 4, 2);
             t.keys[0].components = {{0, false}};
         },
         error::kInvalidFieldTypeDescriptor},
        {"a key component naming no field",
         [](TableDeclaration& t) {
             // The sample's fields are numbered 0 to 2, so 3 is the first number that names none.
             t.keys[0].components = {{3, false}};
         },
         error::kInvalidRecordDeclaration},
        {"groups nested 101 deep",
         [](TableDeclaration& t) {
             // Each group covers the whole record, so each lies inside the one before it. The keys
             // go because the inserted groups shift the field numbers, and T:IDKEY would then name
             // a group.
             std::vector<FieldDeclaration> groups(101, field(FieldType::Group, 0, "T:G", 10));
             t.fields.insert(t.fields.begin(), groups.begin(), groups.end());
             t.keys.clear();
         },
         error::kInvalidFieldTypeDescriptor},
        {"a label with a zero byte",
         [](TableDeclaration& t) { t.keys[0].label = std::string("T:\0K", 4); },
         error::kInvalidRecordDeclaration},
        {"no declared record is not checked",
         [](TableDeclaration& t) {
             // A record length of 0 means that no record is declared. The memo is over its limit
             // of 64000 only to show that the checks are skipped.
             t.recordLength = 0;
             t.memos[0].size = 65000;
         },
         error::kNone},
    };
    for (const auto& c : cases) {
        // A new sample for each case keeps one change from affecting the next.
        TableDeclaration t = samples::smallTable();
        c.change(t);
        EXPECT_EQ(validateDeclaration(t).error, c.expected) << c.name;
    }
}

// The definition is built by hand, because encoding a declaration could not give it version 3 or
// type 200.
TEST(DefinitionValidation, StoredDefinitionOfUnknownVersionOrBadTypeIsRefused) {
    StoredDefinition d;
    d.recordLength = 4;
    d.fields.push_back({});
    d.fields[0].type = FieldType::String;
    d.fields[0].totalSize = 4;
    EXPECT_TRUE(validateDefinition(d).ok());
    d.version = 3;
    EXPECT_EQ(validateDefinition(d).error, error::kInvalidRecordDeclaration);
    d.version = 1;
    d.fields[0].type = static_cast<FieldType>(200);
    EXPECT_EQ(validateDefinition(d).error, error::kUnsupportedDataType);
    // The copy takes the unknown type along before field 0 is set back to STRING, so only the
    // overlay still has type 200.
    d.fields.push_back(d.fields[0]);
    d.fields[0].type = FieldType::String;
    d.fields[1].overlay = true; // an unknown type is accepted as an overlay
    EXPECT_TRUE(validateDefinition(d).ok());
}

} // namespace
} // namespace shv::storage
