#include "DriverFixture.h"
#include "storage/table/CharacterSet.h"

#include <algorithm>

namespace shv::storage::test {
namespace {

TEST_F(DriverTest, OemTableStoresConvertedStringsAndReadsThemBack) {
    TableDeclaration oem = peopleDeclaration();
    oem.oem = true;
    Table t("oem.shv", oem);
    createAndOpen(t);
    const std::string name = "Ren\xE9"; // Windows-1252 e acute
    const std::uint8_t stored = programToOem(static_cast<std::uint8_t>(0xE9));
    ASSERT_NE(stored, 0xE9);
    addPerson(t, name, "Oslo", 30);
    ASSERT_EQ(files().close(t.file).error, 0);
    const auto bytes = bytesOf("/oem.shv");

    const std::vector<std::uint8_t> converted{'R', 'e', 'n', stored, ' '};
    const std::vector<std::uint8_t> unconverted{'R', 'e', 'n', 0xE9, ' '};
    // The file holds the OEM form (pages are packed, but a run of letters stays literal).
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), converted.begin(), converted.end()),
              bytes.end());
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), unconverted.begin(), unconverted.end()),
              bytes.end());

    // A declaration without the OEM attribute still reads it as OEM: the flag is stored.
    Table plain("oem.shv");
    ASSERT_EQ(files().open(plain.file, kCatalogueMode).error, 0);
    plain.person("ren\xE9", "", 0);
    ASSERT_EQ(files().getByKey(plain.file, kNameKey).error, 0);
    EXPECT_EQ(plain.name(), name);
}

TableDeclaration withMemos() {
    TableDeclaration d = peopleDeclaration();
    d.memos = {{std::nullopt, "PEO:NOTES", 600, false, false},
               {std::nullopt, "PEO:PHOTO", 0, true, true}};
    return d;
}

TEST_F(DriverTest, MemosAreWrittenReadAndDeletedWithTheirRows) {
    Table t("memo.shv", withMemos());
    createAndOpen(t);
    std::string notes(300, 'n');
    std::copy(notes.begin(), notes.end(), t.file.memos[0].begin());
    t.file.memos[1].assign(300, 0xAB);
    const std::uint32_t id = addPerson(t, "Ann", "Oslo", 30);
    std::fill(t.file.memos[0].begin(), t.file.memos[0].end(), std::uint8_t{' '});
    t.file.memos[1].clear();
    addPerson(t, "Bob", "Rome", 40);

    ASSERT_EQ(files().get(t.file, id).error, 0);
    ASSERT_EQ(t.file.memos[0].size(), 600u);
    EXPECT_EQ(std::string(t.file.memos[0].begin(), t.file.memos[0].begin() + 300), notes);
    EXPECT_EQ(t.file.memos[0][300], ' ');
    EXPECT_EQ(t.file.memos[1], std::vector<std::uint8_t>(300, 0xAB));

    // A shorter memo drops the blocks it no longer needs; NOMEMO reads leave the memo alone
    // and keep a PUT from writing it.
    std::fill(t.file.memos[0].begin(), t.file.memos[0].end(), std::uint8_t{' '});
    t.file.memos[0][0] = 'x';
    t.file.memos[1] = {1, 2, 3};
    ASSERT_EQ(files().put(t.file).error, 0);
    ASSERT_EQ(files().noMemo(t.file).error, 0);
    ASSERT_EQ(files().get(t.file, id).error, 0);
    t.file.memos[1] = {9};
    t.person("Ann", "Bergen", 30);
    ASSERT_EQ(files().put(t.file).error, 0);
    ASSERT_EQ(files().get(t.file, id).error, 0);
    EXPECT_EQ(t.file.memos[0][0], 'x');
    EXPECT_EQ(t.file.memos[0][1], ' ');
    EXPECT_EQ(t.file.memos[1], (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(t.city(), "Bergen");

    ASSERT_EQ(files().deleteRow(t.file).error, 0);
    ASSERT_EQ(files().close(t.file).error, 0);
    // The deleted row's memo blocks went with it: only Bob is left, with empty memos.
    ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);
    ASSERT_EQ(files().set(t.file).error, 0);
    ASSERT_EQ(files().next(t.file).error, 0);
    EXPECT_EQ(t.name(), "Bob");
    EXPECT_TRUE(t.file.memos[1].empty());
    EXPECT_EQ(files().next(t.file).error, error::kRecordNotAvailable);
}

} // namespace
} // namespace shv::storage::test
