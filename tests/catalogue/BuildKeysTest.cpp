#include "catalogue/BuildKeys.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace shv::catalogue {
namespace {

struct BuildKeysCase {
    std::string title;
    std::string author;
    std::string titleKey;
    std::string authorKey;
};

void PrintTo(const BuildKeysCase& c, std::ostream* out) {
    *out << "title \"" << c.title << "\", author \"" << c.author << "\"";
}

class BuildKeysTest : public ::testing::TestWithParam<BuildKeysCase> {};

TEST_P(BuildKeysTest, DerivesBothDisplayTexts) {
    const BuildKeysCase& c = GetParam();
    BookRecord MOV;
    MOV.TITLE = c.title;
    MOV.AUTHOR = c.author;
    MOV.AUTHORKEY = "stale author text";
    MOV.TITLEKEY = "stale title text";
    BUILDKEYS(MOV);
    EXPECT_EQ(MOV.TITLEKEY.text(), c.titleKey);
    EXPECT_EQ(MOV.AUTHORKEY.text(), c.authorKey);
    EXPECT_TRUE(MOV.TITLE == std::string_view(c.title)) << "the title itself is left alone";
}

const std::string kTitle100 = std::string(60, 'T') + std::string(40, 't');
const std::string kAuthor80 = std::string(80, 'A');

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildKeysTest,
    ::testing::Values(
        BuildKeysCase{"Dune", "Herbert, Frank", "Dune (Herbert, Frank)", "Herbert, Frank (Dune)"},
        // A blank author: the title and an empty pair of parentheses, and no author text.
        BuildKeysCase{"Beowulf", "", "Beowulf ()", ""},
        BuildKeysCase{"Beowulf", "   ", "Beowulf ()", ""},
        // Trailing blanks go; case and leading text stay as typed.
        BuildKeysCase{"the Hobbit   ", "tolkien", "the Hobbit (tolkien)", "tolkien (the Hobbit)"},
        // A 100-character title: the title-first text is its first 50 characters.
        BuildKeysCase{kTitle100, "Someone", std::string(50, 'T'),
                      "Someone (" + kTitle100.substr(0, 71)},
        // An 80-character author: the author-first text is cut at 80, so it is the author.
        BuildKeysCase{"Short", kAuthor80, "Short (" + kAuthor80.substr(0, 43), kAuthor80},
        // The cut falls exactly before the closing parenthesis.
        BuildKeysCase{std::string(40, 'x'), "abcdefghi", std::string(40, 'x') + " (abcdefgh",
                      "abcdefghi (" + std::string(40, 'x') + ")"}),
    // The case's place in the table and the start of its title ("3_Beowulf").
    [](const ::testing::TestParamInfo<BuildKeysCase>& testCase) {
        std::string name = std::to_string(testCase.index) + "_";
        for (char c : testCase.param.title.substr(0, 20)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(BuildKeysBlankTitle, BlankTitleStillGetsParentheses) {
    BookRecord MOV;
    MOV.AUTHOR = "Anon";
    BUILDKEYS(MOV);
    EXPECT_EQ(MOV.TITLEKEY.text(), " (Anon)");
    EXPECT_EQ(MOV.AUTHORKEY.text(), "Anon ()");
}

// Keys from outside: only a blank key is built, a present one stays exactly as it came, and a
// record without a title keeps its blank keys.
struct FillBlankKeysCase {
    std::string name;
    std::string title;
    std::string author;
    std::string titleKeyBefore;
    std::string authorKeyBefore;
    std::string titleKey;
    std::string authorKey;
};

void PrintTo(const FillBlankKeysCase& c, std::ostream* out) {
    *out << c.name;
}

class FillBlankKeysTest : public ::testing::TestWithParam<FillBlankKeysCase> {};

TEST_P(FillBlankKeysTest, BuildsOnlyTheBlankKeys) {
    const FillBlankKeysCase& c = GetParam();
    BookRecord MOV;
    MOV.TITLE = c.title;
    MOV.AUTHOR = c.author;
    MOV.TITLEKEY = c.titleKeyBefore;
    MOV.AUTHORKEY = c.authorKeyBefore;
    fillBlankKeys(MOV);
    EXPECT_EQ(MOV.TITLEKEY.text(), c.titleKey);
    EXPECT_EQ(MOV.AUTHORKEY.text(), c.authorKey);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillBlankKeysTest,
    ::testing::Values(
        FillBlankKeysCase{"BothBlank", "Dune", "Frank Herbert", "", "", "Dune (Frank Herbert)",
                          "Frank Herbert (Dune)"},
        FillBlankKeysCase{"BlankAuthor", "Beowulf", "", "", "", "Beowulf ()", ""},
        FillBlankKeysCase{"OnlyTitleKeyBlank", "Emma", "Jane Austen", "  ", "kept as stored",
                          "Emma (Jane Austen)", "kept as stored"},
        FillBlankKeysCase{"OnlyAuthorKeyBlank", "Emma", "Jane Austen", "kept (as stored)", "",
                          "kept (as stored)", "Jane Austen (Emma)"},
        FillBlankKeysCase{"BothPresent", "Emma", "Jane Austen", "old title text", "old author text",
                          "old title text", "old author text"},
        // The header record and untitled records: never listed, so nothing is made up.
        FillBlankKeysCase{"BlankTitle", "", "Anon", "", "", "", ""},
        // The cut at 50 characters is the one a save makes.
        FillBlankKeysCase{"LongTitle", std::string(60, 'T'), "Someone", "", "",
                          std::string(50, 'T'), "Someone (" + std::string(60, 'T') + ")"}),
    [](const ::testing::TestParamInfo<FillBlankKeysCase>& testCase) {
        return testCase.param.name;
    });

TEST(FillBlankKeys, GivesWhatASaveGivesWhenBothKeysAreBlank) {
    BookRecord filled;
    filled.TITLE = "the Hobbit   ";
    filled.AUTHOR = std::string(80, 'A');
    BookRecord saved = filled;
    fillBlankKeys(filled);
    BUILDKEYS(saved);
    EXPECT_EQ(filled.TITLEKEY.text(), saved.TITLEKEY.text());
    EXPECT_EQ(filled.AUTHORKEY.text(), saved.AUTHORKEY.text());
}

} // namespace
} // namespace shv::catalogue
