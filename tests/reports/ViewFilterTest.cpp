/*
 * Checks the reports' filter language by preparing expression texts against a scope and evaluating
 * them on a record held in memory. The scope is bound once to the fixture's own record and two
 * range strings; a test then changes those members, and the next evaluation sees the new contents
 * without another binding. Accepted texts go through one helper that parses and evaluates in a
 * single step, while refused texts go to the parser directly so that their messages can be read.
 * The text form of decimal numbers is checked separately, without a scope.
 */
#include "reports/view/ViewFilter.h"

#include "catalogue/BookRecord.h"
#include "catalogue/BookTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::reports {
namespace {

using catalogue::BookRecord;
using catalogue::Decimal;

// A book record and the scope a report run makes: the record's labels and the two range
// variables of the custom report.
struct FilterFixture : ::testing::Test {
    BookRecord MOV;
    std::string RANGELOW;
    std::string RANGEHIGH;
    // Declared after the record and the strings, so it is destroyed before them and what it was
    // bound to outlives it.
    BindingScope scope;

    FilterFixture() {
        scope.bindRecord(catalogue::kReelvarium, catalogue::recordBytes(MOV));
        scope.bindText("RangeLow", &RANGELOW);
        scope.bindText("RangeHigh", &RANGEHIGH);
    }

    // Prepares the text anew on each call. A text that does not parse is recorded as a failure
    // here, so an expected false cannot be met by a parse error unnoticed.
    bool passes(std::string_view text) {
        const auto filter = ViewFilter::prepare(text, scope);
        EXPECT_TRUE(filter.ok()) << text << ": " << filter.message();
        return filter.ok() && filter->passes(scope);
    }
    void setValue(std::int64_t cents) {
        ASSERT_TRUE(MOV.VALUE.set(Decimal::fromUnits(cents, 2).value()).ok());
    }
};

TEST_F(FilterFixture, ListingFiltersSelectLiveBooksWithTheField) {
    const std::string category = "MOV:Deleted = 0 AND MOV:CATEGORY <> ''";
    MOV.CATEGORY = "Poetry";
    EXPECT_TRUE(passes(category));
    MOV.DELETED = 1;
    EXPECT_FALSE(passes(category));
    MOV.DELETED = 0;
    MOV.CATEGORY = "";
    EXPECT_FALSE(passes(category));
    EXPECT_TRUE(passes("MOV:Deleted = 0"));
    // The filter asks for exactly 0, so a mark other than 1 excludes the book as well.
    MOV.DELETED = 2;
    EXPECT_FALSE(passes("MOV:Deleted = 0"));
}

TEST_F(FilterFixture, ValueAgainstTheEmptyTextAsksForAValueOtherThanZero) {
    const std::string filter = "MOV:Deleted = 0 AND MOV:VALUE <> ''";
    EXPECT_FALSE(passes(filter));
    setValue(1); // 0.01
    EXPECT_TRUE(passes(filter));
    // -500 cents is -5.00: a negative amount counts as a value too, and it equals the text '-5'
    // without its decimals.
    setValue(-500);
    EXPECT_TRUE(passes(filter));
    EXPECT_TRUE(passes("MOV:VALUE = '-5'"));
}

TEST_F(FilterFixture, CustomRangesCompareCapitalisedTexts) {
    const std::string title = "UPPER(MOV:Title) >= UPPER(RangeLow) AND UPPER(MOV:Title) <= "
                              "UPPER(RangeHigh)";
    RANGELOW = "0";
    // A longer text with the same start sorts higher, so the title with more Z's than this bound
    // falls outside once both are capitalised.
    RANGEHIGH = "zzzzzzzzzzzz";
    struct Case {
        const char* title;
        bool printed;
    };
    for (const Case& c : std::vector<Case>{{"Emma", true},
                                           {"1984", true},
                                           {"zebra stripes", true},
                                           {"(Intro)", false},
                                           {"!Exclaim", false},
                                           {"ZZZZZZZZZZZZZ", false}}) {
        MOV.TITLE = c.title;
        EXPECT_EQ(passes(title), c.printed) << c.title;
    }

    const std::string author = "UPPER(MOV:author) >= UPPER(RangeLow) AND UPPER(MOV:author) <= "
                               "UPPER(RangeHigh)";
    // Both ends belong to the range: "c" becomes "C" and equals the upper bound, while "CARTER" is
    // longer than "C" and lies above it.
    RANGELOW = "B";
    RANGEHIGH = "C";
    for (const Case& c : std::vector<Case>{
             {"bach", true}, {"Carter", false}, {"C", true}, {"c", true}, {"Austen", false}}) {
        MOV.AUTHOR = c.title;
        EXPECT_EQ(passes(author), c.printed) << c.title;
    }
}

TEST_F(FilterFixture, ValueRangesCompareTheTextOfTheNumber) {
    const std::string value = "UPPER(MOV:Value) >= UPPER(RangeLow) AND UPPER(MOV:Value) <= "
                              "UPPER(RangeHigh)";
    // Compared character by character, "3" is above "20" and below "50", but "100" is below "20"
    // because '1' comes before '2'.
    RANGELOW = "20";
    RANGEHIGH = "50";
    setValue(300); // 3
    EXPECT_TRUE(passes(value));
    setValue(10000); // 100
    EXPECT_FALSE(passes(value));
    setValue(2550); // 25.5
    EXPECT_TRUE(passes(value));
    EXPECT_TRUE(passes("UPPER(MOV:Value) = '25.5'"));
}

TEST_F(FilterFixture, LiteralsKeywordsAndNamesInAnyCase) {
    MOV.AUTHOR = "O'Brien";
    EXPECT_TRUE(passes("MOV:AUTHOR = 'O''Brien'"));
    EXPECT_TRUE(passes("mov:author = 'O''Brien' and mov:deleted = 0"));
    EXPECT_FALSE(passes("MOV:AUTHOR = 'o''brien'")); // texts compare exactly
    EXPECT_TRUE(passes("upper(MOV:AUTHOR) = 'O''BRIEN'"));
    EXPECT_TRUE(passes("MOV:AUTHOR = 'O''Brien   '")); // trailing blanks do not count
    EXPECT_TRUE(passes("(MOV:AUTHOR <> '') AND (MOV:TITLE = '')"));
    EXPECT_TRUE(passes("MOV:AUTHOR > 'N' AND MOV:AUTHOR < 'P'"));
    EXPECT_TRUE(passes(""));
    EXPECT_TRUE(passes("   "));
    RANGELOW = "x";
    EXPECT_TRUE(passes("rangelow = 'x'"));
}

TEST_F(FilterFixture, ExpressionsThatCannotBeParsedAreRefused) {
    // The last two entries are large rather than misspelt: 100 nested parentheses and a literal of
    // 5000 characters must also come back as an error with a message.
    const std::vector<std::string> bad = {
        "MOV:TITLE =",
        "MOV:TITLE = 'open",
        "MOV:NOSUCHFIELD = ''",
        "NoSuchVariable = ''",
        "MOV:CREATED = 0", // a group is no value
        "LOWER(MOV:TITLE) = ''",
        "MOV:TITLE = '' AND",
        "AND MOV:TITLE = ''",
        "MOV:TITLE = '' OR MOV:AUTHOR = ''",
        "MOV:TITLE = 'a' 'b'",
        "(MOV:TITLE = 'a'",
        "MOV:TITLE = 'a')",
        "UPPER MOV:TITLE",
        "MOV:TITLE == 'a'",
        "1.2.3 = 1",
        "MOV:TITLE; DROP",
        std::string(100, '(') + "1" + std::string(100, ')'),
        "MOV:TITLE = '" + std::string(5000, 'a') + "'",
    };
    for (const std::string& text : bad) {
        const auto filter = ViewFilter::prepare(text, scope);
        EXPECT_FALSE(filter.ok()) << text;
        EXPECT_FALSE(filter.message().empty()) << text;
    }
    // Positions count from 1: the second literal's opening quote is the 17th character of the
    // text.
    EXPECT_NE(ViewFilter::prepare("MOV:TITLE = 'a' 'b'", scope).message().find("position 17"),
              std::string::npos);
}

// Only zeros after the decimal point are dropped: 25.50 gives "25.5", while 1000 with no decimals
// keeps its zeros.
TEST(ViewValue, NumberTextIsTheShortestExactForm) {
    EXPECT_EQ(numberText(Decimal::fromUnits(300, 2).value()), "3");
    EXPECT_EQ(numberText(Decimal::fromUnits(2550, 2).value()), "25.5");
    EXPECT_EQ(numberText(Decimal::fromUnits(-25, 2).value()), "-0.25");
    EXPECT_EQ(numberText(Decimal::fromUnits(0, 2).value()), "0");
    EXPECT_EQ(numberText(Decimal::fromUnits(1000, 0).value()), "1000");
}

} // namespace
} // namespace shv::reports
