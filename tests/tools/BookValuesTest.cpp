/*
 * Follows typed LABEL=value texts into the fields of a book record. parseBookAssignment splits one
 * text into a field and a value, setBookField converts and stores a value, and parseBookEdits with
 * applyBookEdits does the same for a whole list. The tests check the stored form for each kind of
 * field, and compare the record byte for byte after a refusal to show that nothing was written.
 */
#include "tools/shv/BookValues.h"

#include "catalogue/BookTable.h"
#include "catalogue/DayNumber.h"
#include "tools/shv/BookEdits.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace shv::tool {
namespace {

namespace f = catalogue::bookfield;
using catalogue::BookRecord;

BookAssignment assignment(const std::string& text) {
    const auto parsed = parseBookAssignment(text);
    EXPECT_TRUE(parsed.ok()) << text << ": " << parsed.message();
    return parsed.value();
}

// Compares the whole record, so a stray change to a field the test does not name shows up too.
bool sameBytes(const BookRecord& a, const BookRecord& b) {
    return std::memcmp(&a, &b, sizeof(BookRecord)) == 0;
}

TEST(BookValuesTest, LabelsWithOrWithoutPrefixInAnyCase) {
    for (const char* text : {"MOV:TITLE=x", "TITLE=x", "mov:title=x", "Title=x", " TITLE =x"}) {
        EXPECT_EQ(assignment(text).field, f::TITLE) << text;
    }
    EXPECT_EQ(assignment("createddate=5").field, f::CREATEDDATE);
    // Only the first '=' separates; the value keeps the rest as typed.
    EXPECT_EQ(assignment("TITLE= a=b ").value, " a=b ");

    // In turn: no equals sign, an unknown label, a prefix other than MOV, a prefix with no label,
    // and no label at all.
    for (const char* bad : {"TITLE", "NOSUCH=1", "IN:TITLE=x", "MOV:=x", "=x"}) {
        const auto parsed = parseBookAssignment(bad);
        EXPECT_FALSE(parsed.ok()) << bad;
        EXPECT_FALSE(parsed.message().empty());
    }
}

TEST(BookValuesTest, ValuesAreStoredByFieldType) {
    BookRecord MOV;
    ASSERT_TRUE(setBookField(MOV, f::TITLE, "Caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(MOV.TITLE.text(), "Caf\xE9 \x80") << "Windows-1252 bytes";
    ASSERT_TRUE(setBookField(MOV, f::BUYPRICE, "12.5"));
    EXPECT_EQ(MOV.BUYPRICE.get()->toText(), "12.50");
    ASSERT_TRUE(setBookField(MOV, f::VALUE, "-99999.99"));
    EXPECT_EQ(MOV.VALUE.get()->toText(), "-99999.99");
    ASSERT_TRUE(setBookField(MOV, f::DELETED, "255"));
    EXPECT_EQ(MOV.DELETED, 255);
    ASSERT_TRUE(setBookField(MOV, f::CREATEDTIME, "-2147483648"));
    // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
    // written as a plain int literal.
    EXPECT_EQ(MOV.CREATEDTIME().get(), -2147483647 - 1);
    ASSERT_TRUE(setBookField(MOV, f::CHANGEDDATE, "+82000"));
    EXPECT_EQ(MOV.CHANGEDDATE().get(), 82000);

    // Text dates: month/day/year or a day number, kept as the day number's digits.
    ASSERT_TRUE(setBookField(MOV, f::BUYDATE, "3/15/2024"));
    EXPECT_EQ(MOV.BUYDATE.text(), std::to_string(catalogue::dayNumber(2024, 3, 15).value()));
    ASSERT_TRUE(setBookField(MOV, f::DATELENT, "4"));
    EXPECT_EQ(MOV.DATELENT.text(), "4");
    // The number is stored in its plain form, not as typed: the leading zeros are dropped.
    ASSERT_TRUE(setBookField(MOV, f::DATEGIVEN, "007"));
    EXPECT_EQ(MOV.DATEGIVEN.text(), "7");

    // Empty values are blank texts and zeros.
    for (const std::uint16_t field :
         {f::TITLE, f::BUYDATE, f::BUYPRICE, f::DELETED, f::CREATEDTIME}) {
        // Each of these fields was given a value above, so a blank or zero afterwards shows that
        // the empty text really cleared it.
        ASSERT_TRUE(setBookField(MOV, field, "")) << field;
    }
    EXPECT_TRUE(MOV.TITLE.isBlank());
    EXPECT_TRUE(MOV.BUYDATE.isBlank());
    EXPECT_TRUE(MOV.BUYPRICE.isZero());
    EXPECT_EQ(MOV.DELETED, 0);
    EXPECT_EQ(MOV.CREATEDTIME().get(), 0);

    // A text that exactly fills its field.
    ASSERT_TRUE(setBookField(MOV, f::RATING,
                             "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                             "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
    // The length that counts is the one after conversion: each two-byte UTF-8 character becomes
    // one Windows-1252 byte, so twenty typed bytes fill ten places.
    EXPECT_EQ(MOV.RATING.text(), std::string(10, '\xE9')) << "ten characters, twenty bytes typed";
}

TEST(BookValuesTest, RefusedValuesNameTheFieldAndChangeNothing) {
    struct Case {
        std::uint16_t field;
        std::string value;
        const char* says;
    };
    // Several cases sit just past a limit: 101 characters for 100, 256 for a byte, 2147483648 for
    // a signed 32-bit number. The last one names a group, which has no value of its own to set.
    const Case cases[] = {
        {f::TITLE, std::string(101, 'x'),
         "MOV:TITLE: the text has 101 characters; the field "
         "holds 100"},
        {f::RATING, "12345678901", "MOV:RATING: the text has 11 characters"},
        {f::TITLE, "\xE4\xB8\xAD", "MOV:TITLE: the text holds the character U+4E2D"},
        {f::TITLE, "bad \xC3", "MOV:TITLE: the text is not valid UTF-8"},
        {f::BUYDATE, "2/30/2024", "MOV:BUYDATE: "},
        {f::BUYDATE, "yesterday", "MOV:BUYDATE: "},
        {f::DATELENT, "0", "MOV:DATELENT: '0' is no day number"},
        {f::DATEGIVEN, "3000000", "MOV:DATEGIVEN: '3000000' is no day number"},
        {f::BUYPRICE, "100000", "MOV:BUYPRICE: '100000' does not fit DECIMAL(7,2)"},
        {f::BUYPRICE, "1.255", "MOV:BUYPRICE: '1.255' has more than 2 decimal places"},
        {f::VALUE, "twelve", "MOV:VALUE: 'twelve' is no decimal number"},
        {f::VALUE, "1e3", "MOV:VALUE: '1e3' is no decimal number"},
        {f::DELETED, "256", "MOV:DELETED: '256' is no whole number from 0 to 255"},
        {f::DELETED, "-1", "MOV:DELETED: '-1' is no whole number from 0 to 255"},
        {f::CREATEDDATE, "2147483648", "MOV:CREATEDDATE: '2147483648' is no whole number"},
        {f::CREATEDDATE, "1.5", "MOV:CREATEDDATE: '1.5' is no whole number"},
        {f::CREATED, "1", "MOV:CREATED: a group takes no value"},
    };
    BookRecord MOV;
    // The record starts with real values in fields that the cases then try to set, so a refusal
    // that blanked its field first would be noticed.
    ASSERT_TRUE(setBookField(MOV, f::TITLE, "Kept"));
    ASSERT_TRUE(setBookField(MOV, f::BUYDATE, "1/2/2003"));
    ASSERT_TRUE(setBookField(MOV, f::BUYPRICE, "7.25"));
    const BookRecord before = MOV;
    for (const Case& c : cases) {
        const catalogue::Outcome outcome = setBookField(MOV, c.field, c.value);
        ASSERT_FALSE(outcome.ok()) << c.says;
        // Only the start of the message is compared. The two BUYDATE cases therefore check just
        // that the field is named, whatever reason follows.
        EXPECT_EQ(outcome.message().rfind(c.says, 0), 0u) << outcome.message();
        EXPECT_TRUE(sameBytes(MOV, before)) << c.says;
    }
}

TEST(BookValuesTest, EditsAreRefusedWholeAndCheckedForRepeatsAndOwnFields) {
    // Fields listed here may not be set by the user. The third argument of parseBookEdits is the
    // wording that follows the field's label when one of them is refused.
    const std::uint16_t own[] = {f::DELETED};
    // The two labels differ in case and prefix but name the same field, so repeats are found by
    // field and not by text.
    const auto twice = parseBookEdits({"TITLE=a", "mov:title=b"}, own, "is the command's");
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.message(), "MOV:TITLE is set twice");
    const auto owned = parseBookEdits({"DELETED=1"}, own, "is set by the add itself");
    ASSERT_FALSE(owned.ok());
    EXPECT_EQ(owned.message(), "MOV:DELETED is set by the add itself");

    // One bad value among good ones leaves the record as it was.
    const auto edits = parseBookEdits({"TITLE=New", "AUTHOR=Someone", "VALUE=abc"}, own, "");
    ASSERT_TRUE(edits.ok()) << edits.message();
    BookRecord MOV;
    MOV.TITLE = "Old";
    const BookRecord before = MOV;
    EXPECT_FALSE(applyBookEdits(MOV, edits.value()).ok());
    EXPECT_TRUE(sameBytes(MOV, before));
    EXPECT_TRUE(editsField(edits.value(), f::AUTHOR));
    EXPECT_FALSE(editsField(edits.value(), f::CATEGORY));
}

} // namespace
} // namespace shv::tool
