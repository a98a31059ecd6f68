/*
 * Tests how keys are brought up to date after rows were appended without them, and how a runtime
 * index is built on request. Most tests append rows, run build or pack, then check entry counts
 * and the order of a walk through each key. Builds are tried on closed and open tables, with
 * options, with a filter and with a progress callback that interrupts them. Tables that were
 * closed are opened again to see what the file really kept.
 */
#include "DriverFixture.h"
#include "storage/tree/IntegrityChecker.h"

namespace shv::storage::test {
namespace {

using Form = SetRequest::Form;

// Must equal the position at which withRuntimeIndex appends its key, directly after those of
// peopleDeclaration. Adding a key there means changing this number.
constexpr int kRuntimeKey = 3;

TableDeclaration withRuntimeIndex() {
    TableDeclaration d = peopleDeclaration();
    d.keys.push_back({std::nullopt, "PEO:DYNAMIC", keyattr::kIndex | keyattr::kDuplicates, {}});
    return d;
}

class BuildTest : public DriverTest {
protected:
    // A closed table whose three rows were appended: keys not yet built.
    void appendThree(Table& t) {
        createAndOpen(t);
        // Rows are out of name order and Bob has no city, so a built name key must reorder them
        // and the city key must end up with two entries for three rows.
        for (const auto& [name, city, age] : std::vector<std::tuple<std::string, std::string, int>>{
                 {"Cid", "Oslo", 20}, {"Ann", "Rome", 30}, {"Bob", "", 40}}) {
            t.person(name, city, age);
            ASSERT_EQ(files().append(t.file).error, 0);
        }
        ASSERT_EQ(files().close(t.file).error, 0);
    }
};

// The open flag and the open count of the file are both checked, since a build that opened the
// table itself must also give the file back.
TEST_F(BuildTest, BuildOfAClosedTableOpensAndClosesItAndBuildsTheAppendedRows) {
    Table t("people.shv");
    appendThree(t);
    ASSERT_EQ(files().build(t.file).error, 0);
    EXPECT_FALSE(t.file.state.has(statebit::kOpen));
    EXPECT_EQ(fs.openCount("/people.shv"), 0u);
    ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);
    EXPECT_EQ(records(t, kNameKey), 3u);
    EXPECT_EQ(records(t, kCityKey), 2u);
    EXPECT_EQ(walk(t, {Form::KeyOrder, kNameKey}), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    EXPECT_EQ(walk(t, {Form::KeyOrder, kCityKey}), (std::vector<std::string>{"Cid", "Ann"}));
    // The keys are kept in step from here on.
    addPerson(t, "Dan", "Oslo", 50);
    // Cid and Dan share Oslo and stay in file order; Ann follows with Rome.
    EXPECT_EQ(walk(t, {Form::KeyOrder, kCityKey}), (std::vector<std::string>{"Cid", "Dan", "Ann"}));
    ASSERT_EQ(files().close(t.file).error, 0);
}

TEST_F(BuildTest, BuildFailsOnADuplicateAndPackSetsTheLength) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    // Differs from the stored name only in case, which the name key treats as the same value.
    t.person("ann", "Rome", 31);
    ASSERT_EQ(files().append(t.file).error, 0); // APPEND does not look at the keys
    EXPECT_EQ(files().build(t.file).error, error::kCreatesDuplicateKey);
    // The failed build leaves the key with the one entry that add made.
    EXPECT_EQ(records(t, kNameKey), 1u);
    ASSERT_EQ(files().close(t.file).error, 0);

    Table p("packed.shv");
    appendThree(p);
    ASSERT_EQ(files().pack(p.file).error, 0);
    ASSERT_EQ(files().open(p.file, kCatalogueMode).error, 0);
    EXPECT_EQ(records(p, kAgeKey), 3u);
    ASSERT_EQ(files().close(p.file).error, 0);
    PhysicalFile* physical = nullptr;
    ASSERT_EQ(session->registry()
                  .acquire("/packed.shv",
                           os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyNone),
                           false, physical)
                  .error,
              0);
    // After a pack the file has no bytes beyond the end recorded in its committed header.
    EXPECT_EQ(bytesOf("/packed.shv").size(), physical->committedHeader().logicalEnd());
    EXPECT_TRUE(checkFile(*physical).ok());
    (void)session->registry().release(physical);
}

TEST_F(BuildTest, FullBuildFromTheDeclaredOptions) {
    Table t("people.shv");
    appendThree(t);
    t.file.options = "/FULLBUILD=on";
    ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);
    std::string answer;
    // Sent without a value, the command asks for the setting; the answer is in capitals although
    // the option was written as "on".
    ASSERT_EQ(files().send(t.file, "FULLBUILD", answer).error, 0);
    EXPECT_EQ(answer, "ON");
    ASSERT_EQ(files().close(t.file).error, 0);
    // BUILD of the closed table opens it with the same options.
    ASSERT_EQ(files().build(t.file).error, 0);
    ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);
    EXPECT_EQ(records(t, kNameKey), 3u);
    ASSERT_EQ(files().close(t.file).error, 0);
}

// Running the build twice shows that entries are replaced: had the old ones stayed, the counts
// would exceed three or the names would clash.
TEST_F(BuildTest, FullBuildRebuildsEveryKey) {
    Table t("people.shv");
    appendThree(t);
    ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);
    std::string answer;
    ASSERT_EQ(files().send(t.file, "FULLBUILD=on", answer).error, 0);
    ASSERT_EQ(files().build(t.file).error, 0);
    ASSERT_EQ(files().build(t.file).error, 0); // once more from record 1: the same entries
    EXPECT_EQ(records(t, kNameKey), 3u);
    EXPECT_EQ(walk(t, {Form::KeyOrder, kAgeKey}), (std::vector<std::string>{"Cid", "Ann", "Bob"}));
    ASSERT_EQ(files().close(t.file).error, 0);
}

TEST_F(BuildTest, RuntimeIndexIsBuiltInMemoryAndUsedLikeAKey) {
    Table t("people.shv", withRuntimeIndex());
    createAndOpen(t);
    addPerson(t, "Ann", "Rome", 30);
    addPerson(t, "Bob", "Oslo", 40);
    addPerson(t, "Cid", "Oslo", 20);
    EXPECT_EQ(files().set(t.file, {Form::KeyOrder, kRuntimeKey}).error,
              error::kKeyFileMustBeRebuilt);
    BuildRequest request;
    request.form = BuildRequest::Form::RuntimeIndex;
    request.key = kRuntimeKey;
    // The minus sign sorts age downwards, and labels match in any case. Within Oslo, Bob with 40
    // comes before Cid with 20, and Ann in Rome is last.
    request.components = "PEO:CITY, -peo:age";
    ASSERT_EQ(files().build(t.file, request).error, 0);
    EXPECT_EQ(walk(t, {Form::KeyOrder, kRuntimeKey}),
              (std::vector<std::string>{"Bob", "Cid", "Ann"}));
    EXPECT_EQ(records(t, kRuntimeKey), 3u);

    // Form and key stay set in the reused request; only the components change, and a rejected
    // string does not prevent the next build.
    request.components = "PEO:NOSUCH";
    EXPECT_EQ(files().build(t.file, request).error, error::kInvalidIndexString);
    request.components = "PEO:AGE";
    request.filter = [&](std::span<const std::uint8_t> row, std::uint32_t) {
        // Tests the first letter of the city in the raw row: Ann's 'R' drops her, leaving Cid with
        // 20 ahead of Bob with 40.
        return row[20] == 'O'; // Oslo only
    };
    ASSERT_EQ(files().build(t.file, request).error, 0);
    EXPECT_EQ(walk(t, {Form::KeyOrder, kRuntimeKey}), (std::vector<std::string>{"Cid", "Bob"}));
    ASSERT_EQ(files().close(t.file).error, 0);
    // Nothing of it is in the file: after reopening it must be built again.
    ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);
    EXPECT_EQ(files().set(t.file, {Form::KeyOrder, kRuntimeKey}).error,
              error::kKeyFileMustBeRebuilt);
    ASSERT_EQ(files().close(t.file).error, 0);
}

// Covers two ways to stop a build from its own callback: returning false, and closing the table.
TEST_F(BuildTest, ProgressEventsRefuseOtherOperationsAndCanCancel) {
    Table t("people.shv");
    createAndOpen(t);
    for (int i = 0; i < 50; ++i) {
        // Names must differ, because the later complete build would otherwise fail on the unique
        // name key.
        t.person("P" + std::to_string(i), "C", i);
        ASSERT_EQ(files().append(t.file).error, 0);
    }
    ASSERT_EQ(files().setProperty(t.file, "PROGRESS", 0, "10").error, 0);
    int events = 0;
    // Starts at a value that is not the expected error, so a callback that never ran would be
    // noticed.
    int inside = -1;
    BuildRequest request;
    request.progress = [&](int, int) {
        ++events;
        std::uint32_t n = 0;
        inside = files().records(t.file, kFileOrder, n).error;
        // The first two events return true and the third returns false, so exactly three events
        // show that the build stopped at once.
        return events < 3;
    };
    EXPECT_EQ(files().build(t.file, request).error, error::kBuildCancelled);
    EXPECT_EQ(inside, error::kBuildInProgress);
    EXPECT_EQ(events, 3);
    // After the cancel the table is usable and a build without events completes the keys.
    ASSERT_EQ(files().build(t.file).error, 0);
    EXPECT_EQ(records(t, kNameKey), 50u);

    // CLOSE from a progress event cancels the build and closes the table.
    t.person("Late", "C", 99);
    ASSERT_EQ(files().append(t.file).error, 0);
    ASSERT_EQ(files().setProperty(t.file, "PROGRESS", 0, "10").error, 0);
    request.progress = [&](int, int) {
        EXPECT_EQ(files().close(t.file).error, 0);
        // Returning true asks the build to go on, so the cancelled result must come from the
        // close.
        return true;
    };
    EXPECT_EQ(files().build(t.file, request).error, error::kBuildCancelled);
    EXPECT_FALSE(t.file.state.has(statebit::kOpen));
    EXPECT_EQ(fs.openCount("/people.shv"), 0u);
}

} // namespace
} // namespace shv::storage::test
