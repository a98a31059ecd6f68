/*
 * Checks settings text held in memory: how it is parsed, looked up, changed and turned back into
 * text. A table of small texts drives a single lookup test, where each row parses its content and
 * asks for one entry. The later tests call setValue on a parsed document and compare the complete
 * text, so a side effect on an unrelated line shows up too. None of them reads or writes a file.
 */
#include "catalogue/SettingsDocument.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace shv::catalogue {
namespace {

using namespace std::string_literals;

// The content is a std::string because two rows hold a NUL byte, at which a plain C string would
// end. An expected value of nullopt means the entry must not be found, which differs from "", an
// entry found with an empty value.
struct LookupCase {
    const char* name;
    std::string content;
    const char* section;
    const char* entry;
    std::optional<std::string> expected;
};

class SettingsDocumentLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(SettingsDocumentLookup, FindsTheEntryThatAClassicReaderFinds) {
    const LookupCase& c = GetParam();
    const SettingsDocument document = SettingsDocument::parse(c.content);
    // The result is a view that owns no characters, so the document stays in a named variable that
    // outlives it.
    const std::optional<std::string_view> value = document.value(c.section, c.entry);
    if (c.expected) {
        // Must be an ASSERT: it leaves the test before the next line dereferences an empty
        // optional.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(std::string(*value), *c.expected);
    } else {
        // The streamed text is evaluated only when the expectation fails, that is when a value
        // exists, so the dereference never meets an empty optional.
        EXPECT_FALSE(value.has_value()) << std::string(*value);
    }
}

// The first string of a row becomes the test's name, so it must be unique and made of letters and
// digits. In RepeatedSectionSearched the first [a] has just c=1, so the search has to go on past
// [z] to the second [a] to find b=2. The s suffix on the NUL rows keeps the bytes after the NUL.
// In HighBytesExact the two bytes differ by 0x20, as ASCII capitals and small letters do, yet they
// must not match: case is ignored for ASCII letters alone.
INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsDocumentLookup,
    ::testing::Values(
        LookupCase{"Plain", "[field1]\nf1=Name\n", "field1", "f1", "Name"},
        LookupCase{"CaseOfNames", "[FIELD1]\nF1=Name\n", "field1", "f1", "Name"},
        LookupCase{"CaseOfLookup", "[field1]\nf1=Name\n", "Field1", "F1", "Name"},
        LookupCase{"CaseOfValueKept", "[a]\nb=MiXeD\n", "a", "b", "MiXeD"},
        LookupCase{"BlanksAroundTrimmed", "  [ a ]  \n  b  =   x y  \n", "a", "b", "x y"},
        LookupCase{"TabsTrimmed", "[a]\n\tb\t=\tx\ty\t\n", "a", "b", "x\ty"},
        LookupCase{"CrLf", "[a]\r\nb=x\r\n", "a", "b", "x"},
        LookupCase{"NoFinalNewline", "[a]\nb=x", "a", "b", "x"},
        LookupCase{"EmptyValueIsAValue", "[a]\nb=\n", "a", "b", ""},
        LookupCase{"BlankValueIsEmpty", "[a]\nb=    \n", "a", "b", ""},
        LookupCase{"FirstEqualsSplits", "[a]\nb=x=y\n", "a", "b", "x=y"},
        LookupCase{"FirstEntryWins", "[a]\nb=1\nb=2\n", "a", "b", "1"},
        LookupCase{"RepeatedSectionSearched", "[a]\nc=1\n[z]\n[a]\nb=2\n", "a", "b", "2"},
        LookupCase{"OtherSection", "[a]\nb=1\n[c]\nb=2\n", "c", "b", "2"},
        LookupCase{"MissingSection", "[a]\nb=1\n", "c", "b", std::nullopt},
        LookupCase{"MissingEntry", "[a]\nb=1\n", "a", "c", std::nullopt},
        LookupCase{"EntryBeforeAnySection", "b=1\n[a]\n", "a", "b", std::nullopt},
        LookupCase{"CommentIsNoEntry", "[a]\n;b=1\n#b=2\n", "a", "b", std::nullopt},
        LookupCase{"LineWithoutEquals", "[a]\nb\nb=2\n", "a", "b", "2"},
        LookupCase{"EmptyName", "[a]\n=1\n", "a", "", std::nullopt},
        LookupCase{"TextAfterBracket", "[a] trailing\nb=1\n", "a", "b", "1"},
        // Entries after a damaged section line do not fall into the section above it.
        LookupCase{"DamagedSectionEndsSection", "[a]\n[broken\nb=1\n", "a", "b", std::nullopt},
        LookupCase{"DamagedSectionThenGood", "[a\nb=1\n[a]\nb=2\n", "a", "b", "2"},
        LookupCase{"NulLineIgnored", "[a]\nb=1\0x\nb=2\n"s, "a", "b", "2"},
        LookupCase{"NulInSectionLineIsDamaged", "[a]\n[c\0]\nb=1\n"s, "a", "b", std::nullopt},
        LookupCase{"NamesAreNotPrefixes", "[field10]\nf10=x\n", "field1", "f1", std::nullopt},
        LookupCase{"HighBytesExact", "[a]\n\xC9t=1\n", "a", "\xE9t", std::nullopt}),
    [](const ::testing::TestParamInfo<LookupCase>& testCase) { return testCase.param.name; });

TEST(SettingsDocument, ReplacingAValueChangesOnlyItsLine) {
    const std::string before = "; my settings\n"
                               "[CurrentFile]\n"
                               "ReelvariumFile=/old/books.shv\n"
                               "\n"
                               "[Other]\n"
                               "  odd line without equals\n"
                               "key = value kept   \n";
    SettingsDocument document = SettingsDocument::parse(before);
    // Both names differ in case from the text. The section line keeps its old spelling, while the
    // replaced line is rebuilt with the entry name as the caller spelled it.
    document.setValue("currentfile", "reelvariumfile", "/new/books.shv");
    EXPECT_EQ(document.text(), "; my settings\n"
                               "[CurrentFile]\n"
                               "reelvariumfile=/new/books.shv\n"
                               "\n"
                               "[Other]\n"
                               "  odd line without equals\n"
                               "key = value kept   \n");
}

TEST(SettingsDocument, NewEntryGoesAfterTheLastLineOfItsSection) {
    SettingsDocument document =
        SettingsDocument::parse("[a]\nx=1\n; note\n\n\n[b]\ny=2\n[a]\nz=3\n");
    document.setValue("a", "new", "v");
    // After the comment, before the blank lines; the second [a] section is not touched.
    EXPECT_EQ(document.text(), "[a]\nx=1\n; note\nnew=v\n\n\n[b]\ny=2\n[a]\nz=3\n");
    EXPECT_EQ(document.value("a", "new"), "v");

    // With no entries in the section, its last line that is not blank is the header itself, so the
    // new entry goes directly below it.
    SettingsDocument empty = SettingsDocument::parse("[a]\n\n[b]\n");
    empty.setValue("a", "k", "v");
    EXPECT_EQ(empty.text(), "[a]\nk=v\n\n[b]\n");
}

TEST(SettingsDocument, NewSectionGoesAtTheEnd) {
    // The text ends without a newline. One has to be added before the new header, or x=1 and
    // [field1] would run together on one line.
    SettingsDocument document = SettingsDocument::parse("[a]\nx=1");
    document.setValue("field1", "f1", "Name");
    EXPECT_EQ(document.text(), "[a]\nx=1\n[field1]\nf1=Name\n");

    // Empty text gets no leading blank line, and its new lines end in a plain \n.
    SettingsDocument none = SettingsDocument::parse("");
    none.setValue("CurrentFile", "ReelvariumFile", "Example.shv");
    EXPECT_EQ(none.text(), "[CurrentFile]\nReelvariumFile=Example.shv\n");
}

TEST(SettingsDocument, DamagedSectionIsNotReusedForNewEntries) {
    // Without its closing bracket, [a does not open section a. The write therefore appends a
    // proper [a] at the end, and the old b=1 stays in the text without being found.
    SettingsDocument document = SettingsDocument::parse("[a\nb=1\n");
    document.setValue("a", "b", "2");
    EXPECT_EQ(document.text(), "[a\nb=1\n[a]\nb=2\n");
    EXPECT_EQ(document.value("a", "b"), "2");
}

TEST(SettingsDocument, KeepsTheLineEndingsOfTheFile) {
    // The three calls cover a replaced line, an added entry and an added section, each of which
    // must end in \r\n like the lines already there.
    SettingsDocument document = SettingsDocument::parse("[a]\r\nb=1\r\n");
    document.setValue("a", "b", "2");
    document.setValue("a", "c", "3");
    document.setValue("d", "e", "4");
    EXPECT_EQ(document.text(), "[a]\r\nb=2\r\nc=3\r\n[d]\r\ne=4\r\n");
}

TEST(SettingsDocument, WhatIsSetIsReadBack) {
    SettingsDocument document = SettingsDocument::parse("[x]\ny=z\n");
    // One document serves the whole loop: the first pass creates the section and later passes
    // replace its value. The last two values would be a header or a comment on a line of their
    // own, but after F1= they are plain text.
    for (const char* value : {"Title", "Publish Date", "", "a=b", "[not a section]", ";x"}) {
        document.setValue("Field1", "F1", value);
        // Parsing the produced text again proves that the value survives being written out, not
        // just that the changed object remembers it.
        const SettingsDocument reread = SettingsDocument::parse(document.text());
        EXPECT_EQ(reread.value("field1", "f1"), value);
        EXPECT_EQ(reread.value("x", "y"), "z");
    }
}

} // namespace
} // namespace shv::catalogue
