/*
 * Runs whole-table operations through the file interface and checks both their results and what
 * they leave in the file. Many tests first provoke a refusal and then go on with the same table,
 * which shows that the refused call did no harm. Others close and reopen the table, or start a new
 * session, so that the rows counted are those that reached the file. Transactions span LOGOUT to
 * COMMIT or ROLLBACK, and a table taken into one cannot be closed before it ends.
 */
#include "DriverFixture.h"
#include "storage/tree/IntegrityChecker.h"

namespace shv::storage::test {
namespace {

using Form = SetRequest::Form;

// Goes through the states in order: not open, open without a current row, then open with key
// numbers the table does not have.
TEST_F(DriverTest, StateChecksRefuseWhatTheStateDoesNotAllow) {
    Table t("people.shv");
    EXPECT_EQ(files().add(t.file).error, error::kFileNotOpen);
    EXPECT_EQ(files().lastError().ERROR(), "File Not Open");
    createAndOpen(t);
    EXPECT_EQ(files().open(t.file, kCatalogueMode).error, error::kFileAlreadyOpen);
    EXPECT_EQ(files().create(t.file).error, error::kFileAlreadyOpen);
    // The table has just been opened and no row has been read or added, so PUT has no row to
    // replace and POSITION none to describe.
    EXPECT_EQ(files().put(t.file).error, error::kRecordNotAvailable);
    std::string position;
    EXPECT_EQ(files().position(t.file, kFileOrder, position).error, error::kRecordNotAvailable);
    // A key the table does not have.
    EXPECT_EQ(files().set(t.file, {SetRequest::Form::KeyOrder, 3}).error,
              error::kInvalidRecordDeclaration);
    // The declared keys have the numbers 0 to 2, so -5 here and 7 below are refused as the 3 above
    // is.
    EXPECT_EQ(files().reset(t.file, -5, "abcd").error, error::kInvalidRecordDeclaration);
    t.person("Ann", "", 0);
    EXPECT_EQ(files().getByKey(t.file, 7).error, error::kInvalidRecordDeclaration);
    // The table is still usable after every refusal.
    addPerson(t, "Ann", "Oslo", 30);
    EXPECT_EQ(records(t), 1u);
}

TEST_F(DriverTest, CloseInsideATransactionFailsAndLeavesTheTableOpen) {
    Table t("people.shv");
    createAndOpen(t);
    DeclaredFile* tables[] = {&t.file};
    ASSERT_EQ(files().logout(1, tables).error, 0);
    // The refused second LOGOUT leaves the first transaction in force: the row added next is
    // committed by the one COMMIT below.
    EXPECT_EQ(files().logout(1, tables).error, error::kLogoutAlreadyActive);
    addPerson(t, "Ann", "Oslo", 30);
    EXPECT_EQ(files().close(t.file).error, error::kLogoutAlreadyActive);
    EXPECT_EQ(files().unlock(t.file).error, error::kLogoutAlreadyActive);
    // The transaction sees its own row before it is committed.
    EXPECT_EQ(records(t), 1u);
    ASSERT_EQ(files().commit().error, 0);
    EXPECT_EQ(files().commit().error, error::kLogoutNotActive);
    ASSERT_EQ(files().close(t.file).error, 0);
    // Counting again after a reopen shows that the row outlives the open table.
    ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);
    EXPECT_EQ(records(t), 1u);
}

TEST_F(DriverTest, RollbackDropsTheTransactionsChanges) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    DeclaredFile* tables[] = {&t.file};
    ASSERT_EQ(files().logout(1, tables).error, 0);
    // Ann was added before LOGOUT and so was already committed; only Bob belongs to the
    // transaction and goes with ROLLBACK.
    addPerson(t, "Bob", "Rome", 40);
    ASSERT_EQ(files().rollback().error, 0);
    ASSERT_EQ(files().close(t.file).error, 0);
    ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);
    EXPECT_EQ(walk(t, {}), (std::vector<std::string>{"Ann"}));
}

TEST_F(DriverTest, LogoutOfAClosedTableFailsAndTakesNothing) {
    Table open("a.shv");
    Table closed("b.shv");
    createAndOpen(open);
    ASSERT_EQ(files().create(closed.file).error, 0);
    // The open table comes first on purpose: LOGOUT has dealt with it by the time it meets the
    // closed one, and has to undo that.
    DeclaredFile* tables[] = {&open.file, &closed.file};
    EXPECT_EQ(files().logout(1, tables).error, error::kFileNotOpen);
    EXPECT_FALSE(files().transactionActive());
    // The first table was rolled back and unlocked: it closes normally.
    EXPECT_EQ(files().close(open.file).error, 0);
}

// Opened with deny none, others may write to the file, so both operations that rebuild or clear it
// as a whole are refused.
TEST_F(DriverTest, BuildNeedsExclusiveAccess) {
    Table t("people.shv");
    createAndOpen(t, kDenyNoneMode);
    EXPECT_EQ(files().build(t.file).error, error::kExclusiveAccessRequired);
    EXPECT_EQ(files().empty(t.file).error, error::kExclusiveAccessRequired);
}

TEST_F(DriverTest, SendAnswersItsOptionsAndIgnoresOthers) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    const auto before = bytesOf("/people.shv");
    // Starts with a text so that the empty answer below shows the call has cleared it.
    std::string answer = "x";
    // An option the driver does not act on is no error: the call succeeds, answers nothing and
    // leaves the file's bytes alone.
    EXPECT_EQ(files().send(t.file, "QUICKSCAN=on", answer).error, 0);
    EXPECT_EQ(answer, "");
    EXPECT_EQ(bytesOf("/people.shv"), before);
    // An option without "=" asks for its value; with "=" it sets it. Names and values may be in
    // lower case, and SEND and getProperty share the one setting, so "fullbuild=on" reads back as
    // "ON".
    ASSERT_EQ(files().send(t.file, "FULLBUILD", answer).error, 0);
    EXPECT_EQ(answer, "OFF");
    ASSERT_EQ(files().send(t.file, "fullbuild=on", answer).error, 0);
    ASSERT_EQ(files().getProperty(t.file, "FULLBUILD", 0, answer).error, 0);
    EXPECT_EQ(answer, "ON");
    ASSERT_EQ(files().send(t.file, "FLAGS=17", answer).error, 0);
    ASSERT_EQ(files().send(t.file, "FLAGS", answer).error, 0);
    EXPECT_EQ(answer, "17");
    // PNM= with nothing after it asks for the first table in the file. This one was created
    // without a table name and is listed as UNNAMED.
    ASSERT_EQ(files().send(t.file, "PNM=", answer).error, 0);
    EXPECT_EQ(answer, "UNNAMED");
    ASSERT_EQ(files().send(t.file, "TCF", answer).error, 0);
    EXPECT_EQ(answer, "");
    // Fields are numbered from 1 here, unlike the key parts of the declaration: 2 is PEO:CITY and
    // 3 is PEO:AGE. The place is still a byte offset from 0, hence 30.
    ASSERT_EQ(files().getProperty(t.file, "FIELD:LABEL", 2, answer).error, 0);
    EXPECT_EQ(answer, "PEO:CITY");
    ASSERT_EQ(files().getProperty(t.file, "FIELD:PLACE", 3, answer).error, 0);
    EXPECT_EQ(answer, "30");
    ASSERT_EQ(files().getProperty(t.file, "FIELD:TYPE", 3, answer).error, 0);
    EXPECT_EQ(answer, "LONG");
    EXPECT_EQ(files().name(t.file), "/people.shv");
}

TEST_F(DriverTest, OpenChecksNameFileAndDeclaration) {
    Table unnamed("   ");
    EXPECT_EQ(files().open(unnamed.file, kCatalogueMode).error, error::kInvalidFilename);
    Table missing("missing.shv");
    EXPECT_EQ(files().open(missing.file, kCatalogueMode).error, error::kFileNotFound);
    ASSERT_EQ(fs.setFile("/junk.shv", std::vector<std::uint8_t>(600, 'x')), 0);
    Table junk("junk.shv");
    EXPECT_EQ(files().open(junk.file, kCatalogueMode).error, error::kInvalidDataFile);
    // CREATE does not simply write over an existing file: one that is no data file is refused just
    // as OPEN refuses it.
    EXPECT_EQ(files().create(junk.file).error, error::kInvalidDataFile);

    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    ASSERT_EQ(files().close(t.file).error, 0);
    TableDeclaration other = peopleDeclaration();
    // The field keeps its offset and its 4 bytes, so the type alone makes the declaration differ
    // from the stored layout.
    other.fields[2].type = FieldType::ULong;
    Table mismatch("people.shv", other);
    EXPECT_EQ(files().open(mismatch.file, kCatalogueMode).error, error::kInvalidRecordDeclaration);
    // The file exists but holds no table of that name, which gives the same error as a missing
    // file.
    Table noTable("people.shv\\!OTHER");
    EXPECT_EQ(files().open(noTable.file, kCatalogueMode).error, error::kFileNotFound);
    TableDeclaration withoutCreate = peopleDeclaration();
    withoutCreate.createAllowed = false;
    Table refused("new.shv", withoutCreate);
    EXPECT_EQ(files().create(refused.file).error, error::kNoCreateAttribute);

    // Without a declared record the stored layout is taken.
    TableDeclaration none;
    Table stored("people.shv", none);
    ASSERT_EQ(files().open(stored.file, kCatalogueMode).error, 0);
    ASSERT_EQ(stored.file.record.size(), 34u);
    ASSERT_EQ(files().set(stored.file).error, 0);
    ASSERT_EQ(files().next(stored.file).error, 0);
    // Read through the bound record and not through name(), because this Table's own buffer was
    // sized from a declaration without a record.
    EXPECT_EQ(std::string(stored.file.record.begin(), stored.file.record.begin() + 3), "Ann");
}

TEST_F(DriverTest, CopyWholeFileAndTableByTable) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    addPerson(t, "Bob", "Rome", 40);
    ASSERT_EQ(files().close(t.file).error, 0);
    // The blanks at both ends are dropped as well, and the name gets the extension .shv.
    EXPECT_EQ(files().copy(t.file, " copy\tof people ").error, 0);
    // The tab goes, the blank inside the name stays.
    EXPECT_EQ(bytesOf("/copyof people.shv"), bytesOf("/people.shv"));
    EXPECT_EQ(files().copy(t.file, "people.shv").error, 0); // onto itself

    // Into another file that already has a table: the copy gets new ids.
    Table other("other.shv");
    createAndOpen(other);
    addPerson(other, "Zed", "Kyiv", 50);
    ASSERT_EQ(files().close(other.file).error, 0);
    // The target names a table inside an existing file, so PEOPLE is added beside the table
    // already there and the file is not replaced.
    ASSERT_EQ(files().copy(t.file, "other.shv\\!PEOPLE").error, 0);
    // Table names are found regardless of case: this opens PEOPLE.
    Table copied("other.shv\\!people");
    ASSERT_EQ(files().open(copied.file, kCatalogueMode).error, 0);
    EXPECT_EQ(walk(copied, {Form::KeyOrder, kNameKey}), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(records(copied), 2u);
    t.person("bob", "", 0);
    // Only the name matters for this lookup. Its key ignores case, so "bob" finds Bob, and the
    // copy must have brought usable key entries along with the rows.
    copied.person("bob", "", 0);
    ASSERT_EQ(files().getByKey(copied.file, kNameKey).error, 0);
    std::uint32_t id = 0;
    ASSERT_EQ(files().pointer(copied.file, kFileOrder, id).error, 0);
    // other.shv issued 1 (table) and 2 (Zed); the copy took table 3 and base 4, so Bob (3 in
    // people.shv) became 7.
    EXPECT_EQ(id, 7u);
    // A new row gets an id above every copied one.
    EXPECT_EQ(addPerson(copied, "Cid", "Oslo", 20), 8u);
    ASSERT_EQ(files().close(copied.file).error, 0);
    ASSERT_EQ(files().open(other.file, kCatalogueMode).error, 0);
    // The table that was in the file first still has just its own row.
    EXPECT_EQ(walk(other, {}), (std::vector<std::string>{"Zed"}));
    ASSERT_EQ(files().close(other.file).error, 0);

    // RENAME onto an existing table is refused; to a free name it moves the table.
    Table source("other.shv\\!PEOPLE");
    // Without a table name this means the file's unnamed table, which exists and holds Zed.
    EXPECT_EQ(files().rename(source.file, "other.shv").error, error::kAccessDenied);
    ASSERT_EQ(files().rename(source.file, "other.shv\\!FOLK").error, 0);
    Table folk("other.shv\\!FOLK");
    ASSERT_EQ(files().open(folk.file, kCatalogueMode).error, 0);
    // Ann and Bob from the copy, and Cid added to it later, moved along under the new name.
    EXPECT_EQ(records(folk), 3u);
    EXPECT_EQ(files().open(source.file, kCatalogueMode).error, error::kFileNotFound);
    ASSERT_EQ(files().close(folk.file).error, 0);

    PhysicalFile* physical = nullptr;
    // All tables are closed by now, so the file is taken straight from the registry, read-only, to
    // check its structure after the copy and the rename. What is acquired here has to be released
    // below.
    ASSERT_EQ(session->registry()
                  .acquire("/other.shv",
                           os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyNone),
                           false, physical)
                  .error,
              0);
    EXPECT_TRUE(checkFile(*physical).ok());
    (void)session->registry().release(physical);
}

TEST_F(DriverTest, RemoveOneOfTwoTablesThenTheLast) {
    Table one("two.shv\\!ONE");
    Table two("two.shv\\!TWO");
    createAndOpen(one);
    addPerson(one, "Ann", "Oslo", 30);
    // TWO is created and opened while ONE is still open in the same file; the deny-write mode does
    // not keep two tables of one session apart.
    createAndOpen(two);
    addPerson(two, "Bob", "Rome", 40);
    EXPECT_EQ(files().remove(one.file).error, error::kFileAlreadyOpen);
    ASSERT_EQ(files().close(one.file).error, 0);
    ASSERT_EQ(files().close(two.file).error, 0);
    // Removing a table leaves the file in place as long as another table is in it; the file itself
    // goes with the last one.
    ASSERT_EQ(files().remove(one.file).error, 0);
    EXPECT_TRUE(fs.exists("/two.shv"));
    EXPECT_EQ(files().open(one.file, kCatalogueMode).error, error::kFileNotFound);
    ASSERT_EQ(files().open(two.file, kCatalogueMode).error, 0);
    EXPECT_EQ(walk(two, {}), (std::vector<std::string>{"Bob"}));
    ASSERT_EQ(files().close(two.file).error, 0);
    ASSERT_EQ(files().remove(two.file).error, 0);
    EXPECT_FALSE(fs.exists("/two.shv"));
}

TEST_F(DriverTest, EmptyKeepsTheTableAndDropsItsRows) {
    Table t("people.shv");
    createAndOpen(t);
    addPerson(t, "Ann", "Oslo", 30);
    // Allowed because createAndOpen uses kCatalogueMode by default, which gives the exclusive
    // access EMPTY needs.
    ASSERT_EQ(files().empty(t.file).error, 0);
    EXPECT_EQ(records(t), 0u);
    EXPECT_EQ(records(t, kNameKey), 0u);
    // The name key is unique, so adding Ann a second time would fail if EMPTY had left her old key
    // entry behind.
    addPerson(t, "Ann", "Oslo", 31);
    ASSERT_EQ(files().close(t.file).error, 0);
    ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);
    EXPECT_EQ(walk(t, {Form::KeyOrder, kNameKey}), (std::vector<std::string>{"Ann"}));
}

TEST_F(DriverTest, StreamDefersCommitsUntilFlush) {
    Table t("people.shv");
    createAndOpen(t);
    ASSERT_EQ(files().stream(t.file).error, 0);
    // Taken after CREATE and OPEN, so a later difference can only come from the row. It compares
    // the durable bytes, since a deferred commit must not reach them before FLUSH.
    const auto before = fs.durableContents("/people.shv");
    addPerson(t, "Ann", "Oslo", 30);
    EXPECT_EQ(fs.durableContents("/people.shv"), before);
    ASSERT_EQ(files().flush(t.file).error, 0);
    EXPECT_NE(fs.durableContents("/people.shv"), before);
}

} // namespace
} // namespace shv::storage::test

namespace shv::storage::test {
namespace {

TEST_F(DriverTest, TransactionOverTwoFilesCommitsBothOrNeither) {
    Table a("a.shv");
    Table b("b.shv");
    createAndOpen(a);
    createAndOpen(b);
    std::string answer;
    // The control file is set through table a alone, yet it serves the transaction over both
    // files.
    ASSERT_EQ(files().send(a.file, "TCF=/control.tcf", answer).error, 0);
    ASSERT_EQ(files().send(a.file, "TCF", answer).error, 0);
    EXPECT_EQ(answer, "/control.tcf");
    DeclaredFile* both[] = {&a.file, &b.file};

    // The first round is rolled back and the second commits the same rows. Names are unique, so
    // the second ADD of Ann and Bob would fail if the rollback had left key entries behind.
    ASSERT_EQ(files().logout(1, both).error, 0);
    addPerson(a, "Ann", "Oslo", 30);
    addPerson(b, "Bob", "Rome", 40);
    ASSERT_EQ(files().rollback().error, 0);
    EXPECT_EQ(records(a), 0u);
    EXPECT_EQ(records(b), 0u);

    ASSERT_EQ(files().logout(1, both).error, 0);
    addPerson(a, "Ann", "Oslo", 30);
    addPerson(b, "Bob", "Rome", 40);
    ASSERT_EQ(files().commit().error, 0);
    EXPECT_TRUE(fs.exists("/control.tcf")); // two changed files go through the control files
    ASSERT_EQ(files().close(a.file).error, 0);
    ASSERT_EQ(files().close(b.file).error, 0);
    // A new session holds nothing of the old one in memory, so the rows found below must come from
    // the two files.
    session = std::make_unique<StorageSession>(fs);
    ASSERT_EQ(files().open(a.file, kCatalogueMode).error, 0);
    ASSERT_EQ(files().open(b.file, kCatalogueMode).error, 0);
    EXPECT_EQ(walk(a, {}), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(walk(b, {}), (std::vector<std::string>{"Bob"}));
}

} // namespace
} // namespace shv::storage::test
