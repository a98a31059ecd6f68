#include "DriverFixture.h"

namespace shv::storage::test {
namespace {

using Form = SetRequest::Form;

// A driver that offers only OPEN and CLOSE, as a second driver may offer only part of the
// operations.
class OpenCloseDriver final : public FileDriver {
public:
    Status open(DeclaredFile& file, os::OpenMode) override {
        file.openName = file.name;
        return Status::success();
    }
    Status close(DeclaredFile&) override { return Status::success(); }
};

TEST_F(DriverTest, OperationsADriverDoesNotOfferAnswer80) {
    OpenCloseDriver basic;
    files().registerDriver("BASIC", basic);
    Table t("export.csv");
    t.file.driver = "BASIC";
    ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);
    EXPECT_EQ(files().stream(t.file).error, error::kUnsupportedFunction);
    EXPECT_EQ(files().lastError().ERROR(), "Unsupported File Driver Function");
    EXPECT_EQ(files().append(t.file).error, error::kUnsupportedFunction);
    EXPECT_EQ(files().build(t.file).error, error::kUnsupportedFunction);
    EXPECT_EQ(files().close(t.file).error, 0);
    // A driver name nobody registered.
    Table unknown("x.dat");
    unknown.file.driver = "DOS";
    EXPECT_EQ(files().open(unknown.file, kCatalogueMode).error, error::kUnsupportedFunction);
}

TEST_F(DriverTest, StreamingCommitsAfterFiveThousandOperations) {
    Table t("people.shv");
    createAndOpen(t);
    ASSERT_EQ(files().stream(t.file).error, 0);
    const auto before = fs.durableContents("/people.shv");
    addPerson(t, "Ann", "Oslo", 30); // ADD and POINTER: two operations
    std::uint32_t count = 0;
    // Operations 3 to 4999 commit nothing; the 5000th does.
    for (std::uint32_t i = 3; i < KeyedDriver::kStreamOperationLimit; ++i) {
        ASSERT_EQ(files().records(t.file, kFileOrder, count).error, 0);
    }
    EXPECT_EQ(fs.durableContents("/people.shv"), before);
    ASSERT_EQ(files().records(t.file, kFileOrder, count).error, 0);
    EXPECT_NE(fs.durableContents("/people.shv"), before);
}

TEST_F(DriverTest, CreateReplacesOnlyItsOwnTable) {
    Table one("two.shv\\!ONE");
    Table two("two.shv\\!TWO");
    createAndOpen(one);
    addPerson(one, "Ann", "Oslo", 30);
    ASSERT_EQ(files().close(one.file).error, 0);
    createAndOpen(two);
    addPerson(two, "Bob", "Rome", 40);
    ASSERT_EQ(files().close(two.file).error, 0);
    createAndOpen(one); // again: a new, empty table ONE
    EXPECT_EQ(records(one), 0u);
    EXPECT_EQ(walk(one, {}), std::vector<std::string>{});
    // The new table's first row takes an id after everything issued so far.
    EXPECT_EQ(addPerson(one, "Cid", "Oslo", 20), 6u);
    ASSERT_EQ(files().open(two.file, kCatalogueMode).error, 0);
    EXPECT_EQ(walk(two, {}), (std::vector<std::string>{"Bob"}));
    std::string answer;
    ASSERT_EQ(files().send(two.file, "PNM=", answer).error, 0);
    EXPECT_EQ(answer, "ONE");
    ASSERT_EQ(files().send(two.file, "PNM=ONE", answer).error, 0);
    EXPECT_EQ(answer, "TWO");
    ASSERT_EQ(files().send(two.file, "PNM=TWO", answer).error, 0);
    EXPECT_EQ(answer, "");
}

TEST_F(DriverTest, FileOrderFromAKeyValueAndFromRecordIds) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 40);
    addPerson(t, "Bob", "Rome", 20);
    const std::uint32_t cid = addPerson(t, "Cid", "Oslo", 30);
    addPerson(t, "Dan", "Rome", 10);
    // The row found through the key, then on in file order.
    t.person("", "", 30);
    EXPECT_EQ(walk(t, {Form::FileFromKeyValue, kAgeKey}), (std::vector<std::string>{"Cid", "Dan"}));
    t.person("", "", 25);
    EXPECT_EQ(walk(t, {Form::FileFromKeyValue, kAgeKey}, false),
              (std::vector<std::string>{"Bob", "Ann"}));
    // From a record id that is gone: the nearest row in the direction.
    ASSERT_EQ(files().get(t.file, cid).error, 0);
    ASSERT_EQ(files().deleteRow(t.file).error, 0);
    EXPECT_EQ(walk(t, {Form::FileFromRecord, kFileOrder, cid}), (std::vector<std::string>{"Dan"}));
    EXPECT_EQ(walk(t, {Form::FileFromRecord, kFileOrder, cid}, false),
              (std::vector<std::string>{"Bob", "Ann"}));
    // Key order from a row that is gone: the last entry of the key.
    EXPECT_EQ(walk(t, {Form::KeyFromRecord, kAgeKey, cid}, false),
              (std::vector<std::string>{"Ann", "Bob", "Dan"}));
    // Key value and record id: the exact entry, else its neighbour.
    t.person("", "", 20);
    EXPECT_EQ(walk(t, {Form::KeyFromKeyValueAndRecord, kAgeKey, 1}),
              (std::vector<std::string>{"Bob", "Ann"}));
}

TEST_F(DriverTest, BadNamesAreRefusedAndChangeNothing) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    ASSERT_EQ(files().close(t.file).error, 0);
    const auto before = bytesOf("/people.shv");
    EXPECT_EQ(files().copy(t.file, " \t\r\n").error, error::kInvalidFilename);
    EXPECT_EQ(files().rename(t.file, "").error, error::kInvalidFilename);
    EXPECT_EQ(files().copy(t.file, "nodir/sub/x.shv").error, error::kFileNotFound);
    EXPECT_EQ(bytesOf("/people.shv"), before);
    ASSERT_EQ(fs.makeDirectory("/backup"), 0);
    ASSERT_EQ(files().copy(t.file, "backup").error, 0);
    EXPECT_EQ(bytesOf("/backup/people.shv"), before);
    ASSERT_EQ(files().rename(t.file, "moved").error, 0);
    EXPECT_FALSE(fs.exists("/people.shv"));
    EXPECT_EQ(bytesOf("/moved.shv"), before);
}

} // namespace
} // namespace shv::storage::test
