#include "DriverFixture.h"

namespace shv::storage::test {
namespace {

// A table of a few hundred rows spread over many pages, closed and committed.
class DamageTest : public DriverTest {
protected:
    void SetUp() override {
        Table t("good.shv");
        createAndOpen(t);
        for (int i = 0; i < 400; ++i) {
            addPerson(t, "Person " + std::to_string(i), "City" + std::to_string(i % 7), i);
        }
        ASSERT_EQ(files().close(t.file).error, 0);
        good = bytesOf("/good.shv");
    }

    // Walks the table in file order; the first error, or 0 at the end.
    int walkAll(Table& t) {
        if (Status s = files().set(t.file); !s) {
            return s.error;
        }
        for (;;) {
            Status s = files().next(t.file);
            if (s.error == error::kRecordNotAvailable) {
                return 0;
            }
            if (!s) {
                return s.error;
            }
        }
    }

    std::vector<std::uint8_t> good;
};

TEST_F(DamageTest, CorruptPageMakesTheTableDamagedUntilClosed) {
    bool seen = false;
    for (std::size_t offset = 512; offset + 64 <= good.size() && !seen; offset += 64) {
        std::vector<std::uint8_t> bad = good;
        for (std::size_t i = offset; i < offset + 64; ++i) {
            bad[i] = static_cast<std::uint8_t>(bad[i] ^ 0x5A);
        }
        ASSERT_EQ(fs.setFile("/bad.shv", bad), 0);
        Table t("bad.shv");
        if (!files().open(t.file, kCatalogueMode)) {
            continue; // the damage hit what OPEN reads; try the next spot
        }
        // An uncommitted change, kept back by streaming.
        ASSERT_EQ(files().stream(t.file).error, 0);
        t.person("Zed", "Nowhere", 99);
        const Status added = files().add(t.file);
        const int walked = added.ok() ? walkAll(t) : added.error;
        if (walked != error::kFileSystemError) {
            ASSERT_EQ(files().close(t.file).error, 0);
            continue;
        }
        seen = true;
        const int status = files().lastError().FILEERRORCODE();
        EXPECT_NE(status, 0);
        EXPECT_EQ(files().lastError().FILEERROR(), "Possible data corruption in file");
        EXPECT_EQ(files().lastError().ERROR(), "File System Error");
        EXPECT_EQ(files().lastError().ERRORFILE(), "/bad.shv");

        // Every later operation but CLOSE and NAME fails the same way.
        std::uint32_t count = 0;
        EXPECT_EQ(files().records(t.file, kFileOrder, count), Status::corrupt(status));
        EXPECT_EQ(files().set(t.file), Status::corrupt(status));
        EXPECT_EQ(files().add(t.file), Status::corrupt(status));
        EXPECT_EQ(files().flush(t.file), Status::corrupt(status));
        EXPECT_EQ(files().lastError().FILEERRORCODE(), status);
        EXPECT_EQ(files().name(t.file), "/bad.shv");
        EXPECT_EQ(files().lastError().ERRORCODE(), 0);
        EXPECT_EQ(files().close(t.file).error, 0);
        // The uncommitted row never reached the file.
        EXPECT_EQ(bytesOf("/bad.shv"), bad);
        // Closed, the table can be opened again (the damage is in the file, not the table).
        EXPECT_EQ(files().open(t.file, kCatalogueMode).error, 0);
        EXPECT_EQ(files().close(t.file).error, 0);
    }
    EXPECT_TRUE(seen) << "no corrupted spot was found by a walk";
}

// A data row whose length is not the record length (a file from a writer with another record
// layout, or damaged) is error 36 for every read that reaches it, whichever way it is found; the
// rows around it still read, and nothing in the file changes.
TEST_F(DriverTest, ARowOfTheWrongLengthIsRefusedByEveryRead) {
    Table t("short.shv");
    createAndOpen(t);
    const std::uint32_t anne = addPerson(t, "Anne", "Oslo", 30);
    const std::uint32_t bert = addPerson(t, "Bert", "Rome", 40);
    const std::uint32_t cleo = addPerson(t, "Cleo", "Lima", 50);
    ASSERT_EQ(files().close(t.file).error, 0);
    {
        PhysicalFile* physical = nullptr;
        ASSERT_EQ(session->registry()
                      .acquire("/short.shv",
                               os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyNone),
                               false, physical)
                      .error,
                  0);
        ASSERT_EQ(physical->beginOperation(true).error, 0);
        const std::uint32_t tableId = 1; // the first identifier the file issued
        EXPECT_EQ(
            physical->tree()
                .replace(makeEntry(dataRowKey({tableId, bert}), std::vector<std::uint8_t>(20, 'x')))
                .error,
            0);
        ASSERT_EQ(physical->endOperation().error, 0);
        ASSERT_EQ(session->registry().release(physical).error, 0);
    }
    const std::vector<std::uint8_t> before = bytesOf("/short.shv");
    ASSERT_EQ(files().open(t.file, kCatalogueMode).error, 0);

    EXPECT_EQ(files().get(t.file, bert).error, error::kInvalidDataFile);
    ASSERT_EQ(files().get(t.file, cleo).error, 0);
    EXPECT_EQ(t.name(), "Cleo");
    // File order forward and backward, key order forward and backward: Anne or Cleo reads, Bert
    // does not.
    for (const int key : {kFileOrder, kNameKey}) {
        for (const bool forward : {true, false}) {
            SetRequest request;
            if (key != kFileOrder) {
                request.form = SetRequest::Form::KeyOrder;
                request.key = key;
            }
            ASSERT_EQ(files().set(t.file, request).error, 0);
            Status first = forward ? files().next(t.file) : files().previous(t.file);
            ASSERT_EQ(first.error, 0);
            EXPECT_EQ(t.name(), forward ? "Anne" : "Cleo");
            Status second = forward ? files().next(t.file) : files().previous(t.file);
            EXPECT_EQ(second.error, error::kInvalidDataFile) << key << forward;
        }
    }
    // A sequence from Bert's record id, and SKIP and EOF that only look whether the row is there.
    SetRequest fromBert;
    fromBert.form = SetRequest::Form::FileFromRecord;
    fromBert.recordId = bert;
    ASSERT_EQ(files().set(t.file, fromBert).error, 0);
    EXPECT_EQ(files().next(t.file).error, error::kInvalidDataFile);
    SetRequest byName;
    byName.form = SetRequest::Form::KeyOrder;
    byName.key = kNameKey;
    ASSERT_EQ(files().set(t.file, byName).error, 0);
    ASSERT_EQ(files().next(t.file).error, 0);
    bool atEnd = false;
    EXPECT_EQ(files().eof(t.file, atEnd).error, error::kInvalidDataFile);
    EXPECT_EQ(files().skip(t.file, 1).error, error::kInvalidDataFile);
    ASSERT_EQ(files().get(t.file, anne).error, 0);
    EXPECT_EQ(t.name(), "Anne");
    ASSERT_EQ(files().close(t.file).error, 0);
    EXPECT_EQ(bytesOf("/short.shv"), before);
}

} // namespace
} // namespace shv::storage::test
