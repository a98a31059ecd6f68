/*
 * Drives a CsvFile through its file-level operations: opening, creating, copying, renaming,
 * removing, querying options and clearing the record. putFile lays down the file, declare builds a
 * CsvFile for it, and contents shows what the file holds afterwards. Operations answer a status
 * whose error is compared with a code, 0 for success. Many checks depend on whether the file is
 * open at that moment, so the order of open and close calls within a test matters.
 */
#include "CsvFileFixture.h"

#include <functional>

namespace shv::exchange::test {
namespace {

using CsvFileOperations = CsvFileFixture;
using storage::Status;

// A name may have at most 259 characters: "/data/" is 6, so 254 more give 260 and are refused as a
// name, while 253 give 259 and get as far as looking for the file. The relative name opens because
// it is resolved against the current directory.
TEST_F(CsvFileOperations, OpenReportsWhyAFileCannotBeOpened) {
    putFile("\"a\"\r\n");
    struct Case {
        const char* what;
        std::string name;
        int error;
    };
    const std::vector<Case> cases = {
        {"blank name", "    ", error::kInvalidFilename},
        {"missing file", "/data/none.csv", error::kFileNotFound},
        {"missing directory", "/nowhere/list.csv", 3},
        {"name too long", "/data/" + std::string(254, 'n'), error::kInvalidFilename},
        {"longest name", "/data/" + std::string(253, 'n'), error::kFileNotFound},
        {"relative name", "data/list.csv", 0},
    };
    for (const Case& c : cases) {
        auto file = declare();
        file->setName(c.name);
        EXPECT_EQ(file->open(kReadWriteDenyWrite).error, c.error) << c.what;
        EXPECT_EQ(file->isOpen(), c.error == 0) << c.what;
    }
}

TEST_F(CsvFileOperations, TheNameIsTheFullPathWhileOpen) {
    putFile("");
    fileSystem.setCurrentDirectory("/data");
    auto file = declare();
    // Trailing blanks are cut off, but the name stays relative until OPEN resolves it against the
    // current directory.
    file->setName("list.csv  ");
    EXPECT_EQ(file->name(), "list.csv");
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    EXPECT_EQ(file->name(), kPath);
    // The refused second OPEN leaves the open file alone: the first CLOSE after it still succeeds.
    EXPECT_EQ(file->open(kReadWriteDenyWrite).error, error::kFileAlreadyOpen);
    ASSERT_TRUE(file->close().ok());
    EXPECT_EQ(file->close().error, error::kFileNotOpen);
}

TEST_F(CsvFileOperations, SharingConflictsAndReadOnlyOpensAreRefused) {
    putFile("\"a\"\r\n");
    auto first = declare();
    ASSERT_TRUE(first->open(OpenMode{0x12}).ok()); // deny all
    auto second = declare();
    EXPECT_EQ(second->open(kReadOnlyDenyNone).error, error::kAccessDenied);
    // Needed for the next part: while first denies all, the reader could not open either.
    ASSERT_TRUE(first->close().ok());

    auto reader = declare();
    ASSERT_TRUE(reader->open(kReadOnlyDenyNone).ok());
    setMixed("new", 1);
    EXPECT_EQ(reader->append().error, error::kAccessDenied);
    EXPECT_EQ(reader->empty().error, error::kAccessDenied);
    EXPECT_EQ(contents(), "\"a\"\r\n");
}

TEST_F(CsvFileOperations, CreateNeedsTheCreateAttributeAndReplacesAFile) {
    putFile("\"old\"\r\n");
    auto declaration = mixedTable();
    // The attribute is checked before the file is touched, so the old contents survive the refused
    // CREATE.
    declaration.createAllowed = false;
    auto refused = declare({}, declaration);
    EXPECT_EQ(refused->create().error, error::kNoCreateAttribute);
    EXPECT_EQ(contents(), "\"old\"\r\n");

    auto file = declare();
    ASSERT_TRUE(file->create().ok());
    // CREATE cuts an existing file to nothing and leaves it closed, so an OPEN has to follow
    // before records can be written.
    EXPECT_FALSE(file->isOpen());
    EXPECT_EQ(contents(), "");
    file->setName("/nowhere/new.csv");
    EXPECT_EQ(file->create().error, 3);
    file->setName("");
    EXPECT_EQ(file->create().error, error::kInvalidFilename);
}

TEST_F(CsvFileOperations, RemoveCopyAndRenameWorkOnTheClosedFile) {
    putFile("\"a\"\r\n");
    auto file = declare();
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    EXPECT_EQ(file->copy("/data/copy.csv").error, error::kFileAlreadyOpen);
    EXPECT_EQ(file->remove().error, error::kFileAlreadyOpen);
    ASSERT_TRUE(file->close().ok());

    ASSERT_TRUE(file->copy("/data/copy.csv  ").ok());
    EXPECT_EQ(contents("/data/copy.csv"), "\"a\"\r\n");
    ASSERT_TRUE(file->rename("/data/moved.csv").ok());
    EXPECT_EQ(contents(), "<missing>");
    EXPECT_EQ(contents("/data/moved.csv"), "\"a\"\r\n");
    EXPECT_EQ(file->copy("   ").error, error::kInvalidFilename);
    file->setName("/data/moved.csv");
    ASSERT_TRUE(file->remove().ok());
    EXPECT_EQ(contents("/data/moved.csv"), "<missing>");
    // REMOVE keeps the name, so a second call looks for the same path and does not find it.
    EXPECT_EQ(file->remove().error, error::kFileNotFound);
}

TEST_F(CsvFileOperations, OperationsTheDriverDoesNotOfferAnswer80) {
    putFile("\"a\"\r\n");
    auto file = declare();
    ASSERT_TRUE(file->open(kReadWriteDenyWrite).ok());
    const std::vector<std::pair<const char*, std::function<Status()>>> operations = {
        {"BUILD", [&] { return file->build(); }},
        {"STREAM", [&] { return file->stream(); }},
        {"RECORDS", [&] { return file->records(); }},
        {"DELETE", [&] { return file->deleteRecord(); }},
        {"PREVIOUS", [&] { return file->previous(); }},
        {"SKIP", [&] { return file->skip(1); }},
        {"HOLD", [&] { return file->hold(); }},
        {"RELEASE", [&] { return file->release(); }},
        {"WATCH", [&] { return file->watch(); }},
        {"PUT", [&] { return file->put(); }},
    };
    // SET and NEXT give the file a current record first, so a refused DELETE or PUT cannot be
    // blamed on the lack of one.
    ASSERT_TRUE(file->set().ok());
    ASSERT_TRUE(file->next().ok());
    for (const auto& [name, operation] : operations)
        EXPECT_EQ(operation().error, error::kUnsupportedFunction) << name;
    ASSERT_TRUE(file->close().ok());
    EXPECT_EQ(contents(), "\"a\"\r\n"); // PUT changed nothing
}

TEST_F(CsvFileOperations, OperationsOnAClosedFileReport37) {
    auto file = declare();
    std::string answer;
    int atEnd = 0;
    std::uint64_t size = 0;
    std::array<std::uint8_t, 4> position{};
    // The lambdas capture by reference, so the variables above must outlive the loop. The closed
    // file has to be noticed before anything else is tried.
    const std::vector<std::pair<const char*, std::function<Status()>>> operations = {
        {"SET", [&] { return file->set(); }},
        {"NEXT", [&] { return file->next(); }},
        {"GET", [&] { return file->get(1); }},
        {"APPEND", [&] { return file->append(); }},
        {"FLUSH", [&] { return file->flush(); }},
        {"EMPTY", [&] { return file->empty(); }},
        {"EOF", [&] { return file->eof(atEnd); }},
        {"BYTES", [&] { return file->bytes(size); }},
        {"LOCK", [&] { return file->lock(); }},
        {"UNLOCK", [&] { return file->unlock(); }},
        {"SEND", [&] { return file->send("QUOTE", answer); }},
        {"POSITION", [&] { return file->position(position); }},
    };
    for (const auto& [name, operation] : operations)
        EXPECT_EQ(operation().error, error::kFileNotOpen) << name;
}

TEST_F(CsvFileOperations, ADeclarationTheDriverCannotUseFailsItsOperations) {
    putFile("\"a\"\r\n");
    // CREATE must find the unusable field type before it cuts the file; the contents check shows
    // that it does.
    auto unsupported = declare({}, table(4, {field(FieldType::Memo, 0, 4)}));
    EXPECT_EQ(unsupported->open(kReadWriteDenyWrite).error, error::kUnsupportedDataType);
    EXPECT_EQ(unsupported->create().error, error::kUnsupportedDataType);
    EXPECT_EQ(contents(), "\"a\"\r\n");

    CsvDeclaration declared{mixedTable(), ""};
    // The fields of mixedTable take 24 bytes, so 10 cannot hold them. CLEAR refuses as well, even
    // without an open file, since it would otherwise write past the end of the buffer.
    std::vector<std::uint8_t> tooShort(10);
    CsvFile file(declared, tooShort, fileSystem);
    file.setName(kPath);
    EXPECT_EQ(file.open(kReadWriteDenyWrite).error, error::kInvalidRecordDeclaration);
    EXPECT_EQ(file.clear().error, error::kInvalidRecordDeclaration);
}

TEST_F(CsvFileOperations, SendAnswersOptionsOfTheOpenFile) {
    putFile("");
    auto file = declare("/ALWAYSQUOTE=OFF");
    ASSERT_TRUE(file->open(kReadWriteDenyNone).ok());
    struct Step {
        const char* text;
        const char* answer;
    };
    // The steps run in order on one open file. The shared open gives QUICKSCAN OFF and 512 bytes.
    // Setting a value answers the former one, so QUICKSCAN=ON answers OFF and the query after it
    // ON.
    const std::vector<Step> steps = {
        {"ALWAYSQUOTE", "OFF"},
        {"quickscan", "OFF"},
        {"FILEBUFFERS", "512"},
        {"CTRLZISEOF", "ON"},
        {"ENDOFRECORDINQUOTE", "ON"},
        {"ENDOFRECORD", "\r\n"},
        {"FIELDDELIMITER", ","},
        {"COMMA", "44"},
        {"QUOTE", "34"},
        {"TCF", ""},
        {"QUICKSCAN=ON", "OFF"},
        {"QUICKSCAN", "ON"},
    };
    std::string answer;
    for (const Step& step : steps) {
        ASSERT_TRUE(file->send(step.text, answer).ok()) << step.text;
        EXPECT_EQ(answer, step.answer) << step.text;
    }
    EXPECT_TRUE(file->buffer().buffered());
    // OPEN starts from the defaults again.
    ASSERT_TRUE(file->close().ok());
    ASSERT_TRUE(file->open(kReadWriteDenyNone).ok());
    ASSERT_TRUE(file->send("QUICKSCAN", answer).ok());
    EXPECT_EQ(answer, "OFF");
}

TEST_F(CsvFileOperations, ClearBlanksTextsAndZeroesNumbers) {
    auto file = declare();
    setMixed("text", 5, "0000123", 9, "note");
    ASSERT_TRUE(file->clear().ok());
    // The layout is 10 bytes of text, 4 for the count, 4 for the packed price, 1 for the flag and
    // 5 for the note. The numbers fill bytes 10 to 18, so the blanks resume at 19.
    std::vector<std::uint8_t> expected(24, 0);
    std::fill(expected.begin(), expected.begin() + 10, ' ');
    std::fill(expected.begin() + 19, expected.end(), ' ');
    EXPECT_EQ(record, expected);
}

} // namespace
} // namespace shv::exchange::test
