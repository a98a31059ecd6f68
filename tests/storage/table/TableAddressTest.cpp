/*
 * Follows a typed table address through parseTableAddress, which splits it at a \! into file path
 * and table name, completes the path and folds the name to upper case. The context supplies what
 * the parser needs from outside: the current directory, a directory test and, if set, the
 * upper-case table. Invalid text must leave the caller's address alone.
 */
#include "storage/table/TableAddress.h"

#include <gtest/gtest.h>
#include <set>

namespace shv::storage {
namespace {

TableAddressContext context(std::set<std::string> directories = {}) {
    TableAddressContext c;
    c.currentDirectory = "/home/reader";
    // The set is captured by copy, as the parameter is gone by the time the parser calls the test;
    // no real directory is consulted.
    c.isDirectory = [directories](const std::string& path) { return directories.count(path) != 0; };
    return c;
}

TEST(TableAddress, SplitsUpperCasesAndCompletesThePath) {
    struct Case {
        const char* text;
        const char* path;
        const char* name;
        const char* fullName;
    };
    // A file name without an extension gets .shv, and the dot in the directory v1.2 does not count
    // as one. Blanks after the name are dropped, and later \! marks stay part of it. The full name
    // leaves out UNNAMED, so both ways of writing the unnamed table give the same text. Without a
    // case table of its own the context leaves byte E9 unfolded.
    const Case cases[] = {
        {"x\\!books", "/home/reader/x.shv", "BOOKS", "/home/reader/x.shv\\!BOOKS"},
        {"Example.shv", "/home/reader/Example.shv", "UNNAMED", "/home/reader/Example.shv"},
        {"/data/cat", "/data/cat.shv", "UNNAMED", "/data/cat.shv"},
        {"/data/cat.old", "/data/cat.old", "UNNAMED", "/data/cat.old"},
        {"/data/v1.2/cat", "/data/v1.2/cat.shv", "UNNAMED", "/data/v1.2/cat.shv"},
        {"sub/./cat.shv\\!One   ", "/home/reader/sub/cat.shv", "ONE",
         "/home/reader/sub/cat.shv\\!ONE"},
        {"a\\!unnamed", "/home/reader/a.shv", "UNNAMED", "/home/reader/a.shv"},
        {"a\\!b\\!c", "/home/reader/a.shv", "B\\!C", "/home/reader/a.shv\\!B\\!C"},
        {"a\\!\xE9t\xE9", "/home/reader/a.shv", "\xE9T\xE9", "/home/reader/a.shv\\!\xE9T\xE9"},
    };
    for (const auto& c : cases) {
        TableAddress address;
        ASSERT_TRUE(parseTableAddress(c.text, context(), address).ok()) << c.text;
        EXPECT_EQ(address.path, c.path) << c.text;
        EXPECT_EQ(address.name, c.name) << c.text;
        EXPECT_EQ(address.fullName(), c.fullName) << c.text;
    }
}

TEST(TableAddress, SeparatorIsTheFirstNotPrecededByADirectory) {
    const auto dirs = context({"/data/old", "/data/old\\!archive"});
    TableAddress address;
    // The text before the first \! is a directory, and so is the text before the second,
    // /data/old\!archive. Before the third stands no directory, so the split happens there.
    ASSERT_TRUE(parseTableAddress("/data/old\\!archive\\!cat\\!books", dirs, address).ok());
    EXPECT_EQ(address.path, "/data/old\\!archive\\!cat.shv");
    EXPECT_EQ(address.name, "BOOKS");

    // Every \! preceded by a directory: the whole text is the path.
    ASSERT_TRUE(parseTableAddress("/data/old\\!archive", dirs, address).ok());
    EXPECT_EQ(address.path, "/data/old\\!archive.shv");
    EXPECT_TRUE(address.unnamed());

    // The directory test sees the absolute path.
    const auto relative = context({"/home/reader/lib"});
    ASSERT_TRUE(parseTableAddress("lib\\!x.shv\\!t", relative, address).ok());
    EXPECT_EQ(address.path, "/home/reader/lib\\!x.shv");
    EXPECT_EQ(address.name, "T");
}

TEST(TableAddress, CaseTableOfTheRunningProgramDecides) {
    std::array<std::uint8_t, 256> caseTable{};
    std::array<std::uint8_t, 256> classes{};
    caseTable['a'] = 'A';
    classes['a'] = 2;
    caseTable[0xE9] = 0xC9; // e acute folds under this table
    classes[0xE9] = 2;
    auto c = context();
    c.upperCase = upperCaseTableFrom(caseTable, classes);
    TableAddress address;
    ASSERT_TRUE(parseTableAddress("f\\!ab\xE9", c, address).ok());
    // The entries for 'b' are zero in both tables, and it must come through unchanged instead of
    // turning into a zero byte.
    EXPECT_EQ(address.name, "Ab\xC9");
}

TEST(TableAddress, EmptyPartsAreInvalidFilenames) {
    TableAddress address;
    address.path = "kept";
    // Covers empty text, blanks alone, a missing path, a missing name and a name made of blanks.
    for (const char* text : {"", "    ", "\\!BOOKS", "file\\!", "file\\!   "})
        EXPECT_EQ(parseTableAddress(text, context(), address).error, error::kInvalidFilename)
            << text;
    EXPECT_EQ(address.path, "kept");
}

} // namespace
} // namespace shv::storage
