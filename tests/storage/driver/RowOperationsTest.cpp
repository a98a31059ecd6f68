#include "DriverFixture.h"

namespace shv::storage::test {
namespace {

using Form = SetRequest::Form;

TEST_F(DriverTest, NextWithoutSetIsNotAvailableAndSetThenPreviousGivesTheHighestRecordId) {
    Table t("people.shv");
    createAndOpen(t);
    EXPECT_EQ(files().next(t.file).error, error::kRecordNotAvailable);
    addPerson(t, "Ann", "Oslo", 30);
    addPerson(t, "Bob", "Rome", 40);
    const std::uint32_t last = addPerson(t, "Cid", "Oslo", 20);
    ASSERT_EQ(files().set(t.file).error, 0);
    ASSERT_EQ(files().previous(t.file).error, 0);
    std::uint32_t id = 0;
    ASSERT_EQ(files().pointer(t.file, kFileOrder, id).error, 0);
    EXPECT_EQ(id, last);
    EXPECT_EQ(t.name(), "Cid");
    EXPECT_EQ(walk(t, {}), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    // Running out of rows clears the sequence: NEXT needs a new SET.
    EXPECT_EQ(files().next(t.file).error, error::kRecordNotAvailable);
}

TEST_F(DriverTest, FirstRecordIdFollowsTheTableId) {
    Table t("people.shv");
    createAndOpen(t);
    // The table took identifier 1 at CREATE, so the first row is record 2.
    EXPECT_EQ(addPerson(t, "Ann", "Oslo", 30), 2u);
}

TEST_F(DriverTest, DeleteTwiceFailsTheSecondTime) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    addPerson(t, "Bob", "Rome", 40);
    EXPECT_EQ(files().deleteRow(t.file).error, 0);
    EXPECT_EQ(files().deleteRow(t.file).error, error::kRecordNotAvailable);
    EXPECT_EQ(records(t), 1u);
    EXPECT_EQ(records(t, kNameKey), 1u);
    EXPECT_EQ(walk(t, {Form::KeyOrder, kNameKey}), (std::vector<std::string>{"Ann"}));
}

TEST_F(DriverTest, DuplicateUniqueKeyChangesNothing) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    addPerson(t, "Bob", "Rome", 40);
    t.person("ANN", "Paris", 50); // the name key ignores case
    EXPECT_EQ(files().add(t.file).error, error::kCreatesDuplicateKey);
    EXPECT_EQ(code(), error::kCreatesDuplicateKey);
    EXPECT_EQ(files().lastError().ERROR(), "Creates Duplicate Key");
    EXPECT_EQ(records(t), 2u);
    EXPECT_EQ(records(t, kNameKey), 2u);
    EXPECT_EQ(records(t, kCityKey), 2u);
    EXPECT_EQ(records(t, kAgeKey), 2u);
    EXPECT_EQ(walk(t, {Form::KeyOrder, kCityKey}), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(walk(t, {Form::KeyOrder, kAgeKey}), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(walk(t, {}), (std::vector<std::string>{"Ann", "Bob"}));

    // A PUT that would duplicate the unique key is undone as well.
    t.person("Bob", "", 0);
    ASSERT_EQ(files().getByKey(t.file, kNameKey).error, 0);
    t.person("ann", "Rome", 41);
    EXPECT_EQ(files().put(t.file).error, error::kCreatesDuplicateKey);
    EXPECT_EQ(walk(t, {Form::KeyOrder, kAgeKey}), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(t.age(), 40);
}

TEST_F(DriverTest, AppendCountsAtOnceAndLeavesKeysForTheBuild) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    for (const char* name : {"Bob", "Cid", "Dan"}) {
        t.person(name, "Rome", 40);
        ASSERT_EQ(files().append(t.file).error, 0);
    }
    EXPECT_EQ(records(t), 4u);
    EXPECT_EQ(records(t, kNameKey), 1u);
    EXPECT_EQ(walk(t, {}).size(), 4u);
    EXPECT_EQ(walk(t, {Form::KeyOrder, kNameKey}), (std::vector<std::string>{"Ann"}));
}

TEST_F(DriverTest, PutWithoutChangeLeavesTheFileAsItWas) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    const auto before = bytesOf("/people.shv");
    ASSERT_EQ(files().get(t.file, std::uint32_t{2}).error, 0);
    EXPECT_EQ(files().put(t.file).error, 0);
    EXPECT_EQ(bytesOf("/people.shv"), before);

    t.person("Ann", "Bergen", 31);
    EXPECT_EQ(files().put(t.file).error, 0);
    EXPECT_NE(bytesOf("/people.shv"), before);
    t.person("", "Bergen", 0);
    ASSERT_EQ(files().set(t.file, {Form::KeyFromKeyValue, kCityKey}).error, 0);
    ASSERT_EQ(files().next(t.file).error, 0);
    EXPECT_EQ(t.name(), "Ann");
    EXPECT_EQ(t.age(), 31);
}

TEST_F(DriverTest, DuplicatesComeInInsertionOrderAndOptionalKeysSkipBlankRows) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Eve", "Rome", 40);
    addPerson(t, "Ann", "", 40);
    addPerson(t, "Cid", "Oslo", 20);
    addPerson(t, "Bob", "Rome", 40);
    EXPECT_EQ(walk(t, {Form::KeyOrder, kAgeKey}),
              (std::vector<std::string>{"Cid", "Eve", "Ann", "Bob"}));
    EXPECT_EQ(walk(t, {Form::KeyOrder, kAgeKey}, false),
              (std::vector<std::string>{"Bob", "Ann", "Eve", "Cid"}));
    // The blank city gives no entry.
    EXPECT_EQ(records(t, kCityKey), 3u);
    EXPECT_EQ(walk(t, {Form::KeyOrder, kCityKey}), (std::vector<std::string>{"Cid", "Eve", "Bob"}));
    EXPECT_EQ(walk(t, {Form::KeyOrder, kNameKey}),
              (std::vector<std::string>{"Ann", "Bob", "Cid", "Eve"}));

    // From a key value: the first Rome, and backwards the last Oslo before Rome.
    t.person("", "Rome", 0);
    EXPECT_EQ(walk(t, {Form::KeyFromKeyValue, kCityKey}), (std::vector<std::string>{"Eve", "Bob"}));
    t.person("", "Paris", 0);
    EXPECT_EQ(walk(t, {Form::KeyFromKeyValue, kCityKey}, false), (std::vector<std::string>{"Cid"}));
}

TEST_F(DriverTest, CaseInsensitiveKeyFindsRowsThroughGetAndSet) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "SMITH", "Oslo", 30);
    addPerson(t, "Jones", "Rome", 40);
    t.person("smith", "", 0);
    ASSERT_EQ(files().getByKey(t.file, kNameKey).error, 0);
    EXPECT_EQ(t.name(), "SMITH");
    EXPECT_EQ(t.age(), 30);
    t.person("JONES", "", 0);
    EXPECT_EQ(walk(t, {Form::KeyFromKeyValue, kNameKey}),
              (std::vector<std::string>{"Jones", "SMITH"}));
    t.person("nobody", "", 0);
    EXPECT_EQ(files().getByKey(t.file, kNameKey).error, error::kRecordNotFound);
    t.person("", "Rome", 0);
    ASSERT_EQ(files().getByKey(t.file, kCityKey).error, 0);
    EXPECT_EQ(t.name(), "Jones");
    // DUPLICATE looks for another row's entry: the current row (Jones) does not count.
    bool dup = false;
    t.person("smith", "", 1);
    ASSERT_EQ(files().duplicate(t.file, kNameKey, dup).error, 0);
    EXPECT_TRUE(dup);
    t.person("jones", "", 1);
    ASSERT_EQ(files().duplicate(t.file, kNameKey, dup).error, 0);
    EXPECT_FALSE(dup);
}

TEST_F(DriverTest, SequencesFromRecordIdsAndPositions) {
    Table t("people.shv");
    createAndOpen(t);
    const std::uint32_t ann = addPerson(t, "Ann", "Oslo", 30);
    const std::uint32_t bob = addPerson(t, "Bob", "Rome", 40);
    addPerson(t, "Cid", "Oslo", 20);
    EXPECT_EQ(walk(t, {Form::FileFromRecord, kFileOrder, bob}),
              (std::vector<std::string>{"Bob", "Cid"}));
    EXPECT_EQ(walk(t, {Form::FileFromRecord, kFileOrder, 0}),
              (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    // Key order from a row: that row first, then its neighbours in the key.
    EXPECT_EQ(walk(t, {Form::KeyFromRecord, kAgeKey, ann}),
              (std::vector<std::string>{"Ann", "Bob"}));

    // POSITION and RESET / REGET round trip, in file and key order.
    ASSERT_EQ(files().get(t.file, bob).error, 0);
    std::string filePosition;
    std::string keyPosition;
    ASSERT_EQ(files().position(t.file, kFileOrder, filePosition).error, 0);
    ASSERT_EQ(files().position(t.file, kAgeKey, keyPosition).error, 0);
    EXPECT_EQ(filePosition.size(), 4u);
    EXPECT_EQ(keyPosition.size(), 8u);
    ASSERT_EQ(files().reset(t.file, kAgeKey, keyPosition).error, 0);
    ASSERT_EQ(files().previous(t.file).error, 0);
    EXPECT_EQ(t.name(), "Bob");
    ASSERT_EQ(files().previous(t.file).error, 0);
    EXPECT_EQ(t.name(), "Ann");
    ASSERT_EQ(files().reget(t.file, kFileOrder, filePosition).error, 0);
    EXPECT_EQ(t.name(), "Bob");
    ASSERT_EQ(files().reget(t.file, kAgeKey, keyPosition).error, 0);
    EXPECT_EQ(files().reget(t.file, kFileOrder, "    ").error, error::kRecordNotFound);
    EXPECT_EQ(files().reset(t.file, kFileOrder, "        ").error, error::kRecordNotFound);

    // SKIP, BOF and EOF move without reading.
    ASSERT_EQ(files().set(t.file).error, 0);
    bool atEnd = true;
    ASSERT_EQ(files().eof(t.file, atEnd).error, 0);
    EXPECT_FALSE(atEnd);
    ASSERT_EQ(files().skip(t.file, 2).error, 0);
    ASSERT_EQ(files().next(t.file).error, 0);
    EXPECT_EQ(t.name(), "Cid");
    ASSERT_EQ(files().eof(t.file, atEnd).error, 0);
    EXPECT_TRUE(atEnd);
    ASSERT_EQ(files().bof(t.file, atEnd).error, 0);
    EXPECT_FALSE(atEnd);
}

// The row as read stays what POSITION and WATCH work from when the caller's record buffer
// changes and when the page it was read from has long left the cache (another table of the
// file read every row since, and changed one on another page).
TEST_F(DriverTest, TheRowAsReadOutlivesItsPageAndTheRecordBuffer) {
    Table t("people.shv");
    createAndOpen(t, kDenyNoneMode);
    DeclaredFile* tables[] = {&t.file};
    ASSERT_EQ(files().logout(1, tables).error, 0);
    std::uint32_t middle = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "P" + std::to_string(10000 + i);
        const std::uint32_t id = addPerson(t, name, "Oslo", i);
        middle = i == 1500 ? id : middle;
    }
    ASSERT_EQ(files().commit().error, 0);
    Table other("people.shv");
    ASSERT_EQ(files().open(other.file, kDenyNoneMode).error, 0);

    ASSERT_EQ(files().watch(t.file).error, 0);
    ASSERT_EQ(files().get(t.file, middle).error, 0);
    ASSERT_EQ(t.name(), "P11500");
    std::string asRead;
    ASSERT_EQ(files().position(t.file, kNameKey, asRead).error, 0);

    EXPECT_EQ(walk(other, {Form::File, kFileOrder, 0}).size(), 3000u);
    ASSERT_EQ(files().get(other.file, middle - 1000).error, 0);
    other.person("P10500", "Rome", 500);
    ASSERT_EQ(files().put(other.file).error, 0);

    std::fill(t.buffer.begin(), t.buffer.end(), std::uint8_t{'X'});
    std::string again;
    ASSERT_EQ(files().position(t.file, kNameKey, again).error, 0);
    EXPECT_EQ(again, asRead);
    // Nobody changed this row since it was read: the watched PUT goes through.
    t.person("P11500", "Bergen", 1500);
    ASSERT_EQ(files().put(t.file).error, 0);
    ASSERT_EQ(files().get(other.file, middle).error, 0);
    EXPECT_EQ(other.city(), "Bergen");
}

TEST_F(DriverTest, KeyEntriesOfDeletedRowsAreSkipped) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    addPerson(t, "Bob", "Oslo", 31);
    addPerson(t, "Cid", "Oslo", 32);
    ASSERT_EQ(files().set(t.file, {Form::KeyOrder, kAgeKey}).error, 0);
    ASSERT_EQ(files().next(t.file).error, 0);
    // Another table object deletes Bob; the walk of the first passes over him.
    Table other("people.shv");
    ASSERT_EQ(files().open(other.file, kCatalogueMode).error, 0);
    other.person("bob", "", 0);
    ASSERT_EQ(files().getByKey(other.file, kNameKey).error, 0);
    ASSERT_EQ(files().deleteRow(other.file).error, 0);
    ASSERT_EQ(files().next(t.file).error, 0);
    EXPECT_EQ(t.name(), "Cid");
}

// A build-only key keeps the entry of a row that DELETE removed: every way through the key
// passes over that entry as if it were not there, reading or not.
TEST_F(DriverTest, StaleEntriesOfABuildOnlyKeyArePassedOverByEveryStep) {
    constexpr int kAgeIndex = 3;
    TableDeclaration declaration = peopleDeclaration();
    declaration.keys.push_back(
        {std::nullopt, "PEO:AGEINDEX", keyattr::kIndex | keyattr::kDuplicates, {{2, false}}});
    Table t("people.shv", declaration);
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    const std::uint32_t bob = addPerson(t, "Bob", "Oslo", 31);
    addPerson(t, "Cid", "Oslo", 32);
    BuildRequest build;
    build.form = BuildRequest::Form::OneKey;
    build.key = kAgeIndex;
    ASSERT_EQ(files().build(t.file, build).error, 0);
    ASSERT_EQ(files().get(t.file, bob).error, 0);
    ASSERT_EQ(files().deleteRow(t.file).error, 0);
    ASSERT_EQ(records(t, kAgeIndex), 3u); // Bob's entry is still there

    EXPECT_EQ(walk(t, {Form::KeyOrder, kAgeIndex}), (std::vector<std::string>{"Ann", "Cid"}));
    EXPECT_EQ(walk(t, {Form::KeyOrder, kAgeIndex}, false),
              (std::vector<std::string>{"Cid", "Ann"}));

    // Without reading: from Ann, EOF sees Cid beyond the stale entry and SKIP lands on him.
    ASSERT_EQ(files().set(t.file, {Form::KeyOrder, kAgeIndex}).error, 0);
    ASSERT_EQ(files().next(t.file).error, 0);
    ASSERT_EQ(t.name(), "Ann");
    bool atEnd = true;
    ASSERT_EQ(files().eof(t.file, atEnd).error, 0);
    EXPECT_FALSE(atEnd);
    ASSERT_EQ(files().skip(t.file, 1).error, 0);
    ASSERT_EQ(files().eof(t.file, atEnd).error, 0);
    EXPECT_TRUE(atEnd);
    ASSERT_EQ(files().bof(t.file, atEnd).error, 0);
    EXPECT_FALSE(atEnd);
    ASSERT_EQ(files().previous(t.file).error, 0);
    EXPECT_EQ(t.name(), "Ann");
    ASSERT_EQ(files().bof(t.file, atEnd).error, 0);
    EXPECT_TRUE(atEnd);
}

TEST_F(DriverTest, BytesAndRecordsFollowTheRows) {
    Table t("people.shv");
    createAndOpen(t);
    std::uint64_t bytes = 1;
    ASSERT_EQ(files().bytes(t.file, bytes).error, 0);
    EXPECT_EQ(bytes, 0u);
    addPerson(t, "Ann", "Oslo", 30);
    addPerson(t, "Bob", "Rome", 40);
    ASSERT_EQ(files().bytes(t.file, bytes).error, 0);
    EXPECT_EQ(bytes, 34u); // a row is current
    ASSERT_EQ(files().deleteRow(t.file).error, 0);
    ASSERT_EQ(files().bytes(t.file, bytes).error, 0);
    EXPECT_EQ(bytes, 34u); // one row left, none current
}

} // namespace
} // namespace shv::storage::test
