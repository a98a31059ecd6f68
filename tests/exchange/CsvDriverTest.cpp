// The comma-delimited driver behind the file interface: registered as BASIC, the interface's
// state checks in front of it, the operations it offers and the ones it answers with 80.
#include "ConversionFixture.h"
#include "CsvTestSupport.h"
#include "storage/driver/FileOperation.h"
#include "storage/os/FaultyFileSystem.h"
#include "storage/table/RowFields.h"

#include <algorithm>
#include <functional>

namespace shv::exchange::test {
namespace {

using storage::DeclaredFile;
using storage::FileInterface;
using storage::os::OpenMode;
namespace statebit = storage::statebit;

// kReadOnly below shares its high digit with kDenyWrite and differs only in the low one, 0 against
// 2, and that difference alone is enough for APPEND to be refused.
constexpr OpenMode kDenyWrite = OpenMode{0x22};
constexpr OpenMode kDenyNone = OpenMode{0x42};
constexpr OpenMode kReadOnly = OpenMode{0x20};

class CsvDriverTest : public ::testing::Test {
protected:
    // Only /data is made here, so a name in another folder fails at CREATE. The file is declared
    // but neither created nor opened; each test starts from that state.
    CsvDriverTest() : session(fileSystem) {
        fileSystem.makeDirectory("/data");
        declare(file, "/data/list.csv");
    }

    // Every file declared here is bound to the one record, so a test with several files shares its
    // bytes, and each call sets them to zero again. The record gets its length before bind,
    // because the rows that are read arrive in it.
    void declare(DeclaredFile& declared, const std::string& name,
                 storage::TableDeclaration declaration = mixedTable()) {
        declared.name = name;
        declared.driver = kCsvDriverName;
        declared.declaration = std::move(declaration);
        record.assign(declared.declaration.recordLength, 0);
        declared.bind(record);
    }
    // The mixed record with this text and every other field cleared.
    void setText(std::string_view value) {
        // The zero fill clears the numbers in bytes 10 to 18. The strings at 0 and 19 are then
        // written on their own, so they hold proper string values instead of zero bytes.
        std::fill(record.begin(), record.end(), std::uint8_t{0});
        storage::writeString(record, 0, 10, value);
        storage::writeString(record, 19, 5, "");
    }
    std::string text() const { return slice(record, 0, 10); }
    // An absent file gives "<missing>", so a comparison with "" passes only when the file exists
    // and holds no bytes.
    std::string contents(const std::string& path = "/data/list.csv") const {
        const auto bytes = fileSystem.contents(path);
        return bytes ? textOf(*bytes) : "<missing>";
    }
    FileInterface& files() { return session.files(); }

    // The file system stands before the session because members are constructed in the order of
    // their declaration, and the session is given it in the constructor.
    storage::os::MemoryFileSystem fileSystem;
    ConversionSession session;
    DeclaredFile file;
    std::vector<std::uint8_t> record;
};

// One file goes through a whole life here: rows are written, read in order, reached again by
// position and by pointer, and the file is closed. The pointer and position taken at the second
// row are used again further down, so the order of the steps matters.
TEST_F(CsvDriverTest, RecordsWrittenAndReadThroughTheFileInterface) {
    ASSERT_EQ(files().create(file).error, 0);
    ASSERT_EQ(files().open(file, kDenyWrite).error, 0);
    EXPECT_EQ(files().name(file), "/data/list.csv");
    for (const char* value : {"one", "two", "three"}) {
        setText(value);
        ASSERT_EQ(files().append(file).error, 0);
    }
    // Appended rows can still be in the driver's buffer, so FLUSH has to run before the stored
    // text is compared.
    ASSERT_EQ(files().flush(file).error, 0);
    EXPECT_EQ(contents(), "\"one\",0,0.00,0,\"\"\r\n\"two\",0,0.00,0,\"\"\r\n"
                          "\"three\",0,0.00,0,\"\"\r\n");

    // SET starts the reading sequence. After the appends alone there is none, and NEXT without one
    // answers kRecordNotAvailable.
    ASSERT_EQ(files().set(file).error, 0);
    ASSERT_EQ(files().next(file).error, 0);
    EXPECT_EQ(text(), "one       ");
    ASSERT_EQ(files().next(file).error, 0);
    std::uint32_t pointer = 0;
    ASSERT_EQ(files().pointer(file, storage::kFileOrder, pointer).error, 0);
    // Pointers count bytes from 1. The first line is 17 characters, "one" in its quotes with 0,
    // 0.00, 0 and an empty string, plus CR LF, which makes 19, so the next line begins at 20.
    EXPECT_EQ(pointer, 20u); // the second line starts at byte 20
    std::string position;
    ASSERT_EQ(files().position(file, storage::kFileOrder, position).error, 0);
    std::uint64_t length = 0;
    ASSERT_EQ(files().bytes(file, length).error, 0);
    // BYTES gives the length of the current line with its CR LF. The second line has a
    // three-letter text like the first and so is also 19 bytes long.
    EXPECT_EQ(length, 19u);
    ASSERT_EQ(files().next(file).error, 0);
    EXPECT_EQ(text(), "three     ");
    bool atEnd = false;
    // The end is reported as soon as the last row has been read, before a NEXT has failed. A loop
    // that tests EOF ahead of each NEXT therefore reads all three rows and no more.
    ASSERT_EQ(files().eof(file, atEnd).error, 0);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(files().next(file).error, error::kRecordNotAvailable);

    // Back to the second record by its position, and by its pointer.
    ASSERT_EQ(files().reset(file, storage::kFileOrder, position).error, 0);
    ASSERT_EQ(files().next(file).error, 0);
    EXPECT_EQ(text(), "two       ");
    // GET reads the row at a pointer directly, with no NEXT after it. Pointer 1 is the first byte
    // of the file and so the first row.
    ASSERT_EQ(files().get(file, std::uint32_t{1}).error, 0);
    EXPECT_EQ(text(), "one       ");
    // REGET fetches the row itself, where RESET with the same position only placed the sequence
    // and left the reading to NEXT.
    ASSERT_EQ(files().reget(file, storage::kFileOrder, position).error, 0);
    EXPECT_EQ(text(), "two       ");
    storage::SetRequest fromPointer;
    fromPointer.form = storage::SetRequest::Form::FileFromRecord;
    // The pointer still holds 20 from the second row. NEXT after this SET gives the row at the
    // pointer, not the one that follows it.
    fromPointer.recordId = pointer;
    ASSERT_EQ(files().set(file, fromPointer).error, 0);
    ASSERT_EQ(files().next(file).error, 0);
    EXPECT_EQ(text(), "two       ");
    // A string of blanks is not a position the driver handed out, and it is answered as a record
    // that cannot be found.
    EXPECT_EQ(files().reset(file, storage::kFileOrder, "    ").error, error::kRecordNotFound);

    std::string answer;
    // The option name without a value asks for the setting. Lower case is accepted, and the answer
    // ON is what holds when the file was opened with no option text.
    ASSERT_EQ(files().send(file, "quickscan", answer).error, 0);
    EXPECT_EQ(answer, "ON");
    ASSERT_EQ(files().close(file).error, 0);
    EXPECT_FALSE(file.state.has(statebit::kOpen));
    EXPECT_EQ(files().name(file), "/data/list.csv");
}

TEST_F(CsvDriverTest, TheFileInterfaceChecksComeFirst) {
    using Check = std::function<storage::Status()>;
    // The lambdas capture by reference and run only in the loop, so building the table touches no
    // file. STREAM shows the order of the checks: the driver does not offer it, yet on a closed
    // file the answer is kFileNotOpen and not 80.
    const struct {
        const char* what;
        Check operation;
        int error;
    } closed[] = {
        {"NEXT", [&] { return files().next(file); }, error::kFileNotOpen},
        {"SET", [&] { return files().set(file); }, error::kFileNotOpen},
        {"APPEND", [&] { return files().append(file); }, error::kFileNotOpen},
        {"FLUSH", [&] { return files().flush(file); }, error::kFileNotOpen},
        {"CLOSE", [&] { return files().close(file); }, error::kFileNotOpen},
        {"EMPTY", [&] { return files().empty(file); }, error::kFileNotOpen},
        {"STREAM", [&] { return files().stream(file); }, error::kFileNotOpen},
    };
    // CREATE makes the file but leaves it closed, so the answers below come from the closed state
    // and not from a missing file.
    ASSERT_EQ(files().create(file).error, 0);
    for (const auto& c : closed) {
        const storage::Status s = c.operation();
        EXPECT_EQ(s.error, c.error) << c.what;
        // The failure is kept in the session too, with the code and the name of the file it
        // concerns, and must match the status the call returned.
        EXPECT_EQ(files().lastError().ERRORCODE(), c.error) << c.what;
        EXPECT_EQ(files().lastError().ERRORFILE(), "/data/list.csv") << c.what;
    }

    // The shared mode is needed for the EMPTY row: under kDenyWrite the same call succeeds, as the
    // test of closed files shows.
    ASSERT_EQ(files().open(file, kDenyNone).error, 0);
    // Each operation is refused and the file stays open with no sequence, so the rows do not
    // influence one another. NEXT fails because no SET has been made since OPEN.
    const struct {
        const char* what;
        Check operation;
        int error;
    } open[] = {
        {"OPEN", [&] { return files().open(file, kDenyWrite); }, error::kFileAlreadyOpen},
        {"CREATE", [&] { return files().create(file); }, error::kFileAlreadyOpen},
        {"REMOVE", [&] { return files().remove(file); }, error::kFileAlreadyOpen},
        {"COPY", [&] { return files().copy(file, "/data/b.csv"); }, error::kFileAlreadyOpen},
        {"RENAME", [&] { return files().rename(file, "/data/b.csv"); }, error::kFileAlreadyOpen},
        {"NEXT before SET", [&] { return files().next(file); }, error::kRecordNotAvailable},
        {"EMPTY shared", [&] { return files().empty(file); }, error::kExclusiveAccessRequired},
    };
    for (const auto& c : open) {
        EXPECT_EQ(c.operation().error, c.error) << c.what;
    }
    ASSERT_EQ(files().close(file).error, 0);

    // Written through a read-only open: the interface refuses before the driver sees it.
    ASSERT_EQ(files().open(file, kReadOnly).error, 0);
    EXPECT_EQ(files().append(file).error, error::kAccessDenied);
    EXPECT_EQ(files().close(file).error, 0);
    // The file is still as CREATE left it, present with no bytes, so the refused APPEND wrote
    // nothing, not even at CLOSE.
    EXPECT_EQ(contents(), "");
}

TEST_F(CsvDriverTest, OperationsTheDriverDoesNotOfferAnswer80) {
    ASSERT_EQ(files().create(file).error, 0);
    ASSERT_EQ(files().open(file, kDenyWrite).error, 0);
    setText("row");
    ASSERT_EQ(files().append(file).error, 0);
    ASSERT_EQ(files().set(file).error, 0);
    ASSERT_EQ(files().next(file).error, 0); // a current row and a sequence for the checks
    using Check = std::function<storage::Status()>;
    // A SET in key order on key 0, though the declaration has no keys. The answer expected is the
    // one for an unsupported function, not one about the key.
    storage::SetRequest byKey;
    byKey.form = storage::SetRequest::Form::KeyOrder;
    byKey.key = 0;
    // count and flag only receive results. The calls are refused, so their values are not looked
    // at.
    std::uint32_t count = 0;
    bool flag = false;
    const struct {
        const char* what;
        Check operation;
    } unsupported[] = {
        {"BUILD", [&] { return files().build(file); }},
        {"PACK", [&] { return files().pack(file); }},
        {"STREAM", [&] { return files().stream(file); }},
        {"RECORDS", [&] { return files().records(file, storage::kFileOrder, count); }},
        {"PREVIOUS", [&] { return files().previous(file); }},
        {"SKIP", [&] { return files().skip(file, 1); }},
        {"HOLD", [&] { return files().hold(file); }},
        {"RELEASE", [&] { return files().release(file); }},
        {"WATCH", [&] { return files().watch(file); }},
        {"NOMEMO", [&] { return files().noMemo(file); }},
        {"BOF", [&] { return files().bof(file, flag); }},
        {"DUPLICATE", [&] { return files().duplicate(file, storage::kFileOrder, flag); }},
        {"SET by key", [&] { return files().set(file, byKey); }},
        {"GET by key", [&] { return files().getByKey(file, 0); }},
        {"PUT", [&] { return files().put(file); }},
        {"DELETE", [&] { return files().deleteRow(file); }},
    };
    for (const auto& c : unsupported) {
        // Each of these may clear the current row or the sequence on failure: restore them.
        ASSERT_EQ(files().set(file).error, 0);
        // PUT, DELETE and others need a current row. Without one the interface could answer with
        // an error of its own, and the call would not show what the driver says.
        ASSERT_EQ(files().next(file).error, 0);
        EXPECT_EQ(c.operation().error, error::kUnsupportedFunction) << c.what;
        EXPECT_EQ(files().lastError().ERROR(), "Unsupported File Driver Function") << c.what;
    }
    // STREAM answered with 80 leaves the table not streaming, and nothing was changed.
    EXPECT_FALSE(file.state.has(statebit::kStreaming));
    ASSERT_EQ(files().close(file).error, 0);
    EXPECT_EQ(contents(), "\"row\",0,0.00,0,\"\"\r\n");
}

TEST_F(CsvDriverTest, TheDeclarationDecidesCreateAndOpen) {
    // Without the create attribute CREATE is refused; keys make the declaration unusable.
    DeclaredFile reading;
    declare(reading, "/data/list.csv");
    reading.declaration.createAllowed = false;
    EXPECT_EQ(files().create(reading).error, error::kNoCreateAttribute);
    // A refused CREATE must leave nothing behind, which is also why the OPEN that follows finds no
    // file.
    EXPECT_FALSE(fileSystem.exists("/data/list.csv"));
    EXPECT_EQ(files().open(reading, kDenyWrite).error, error::kFileNotFound);

    DeclaredFile keyed;
    // The declaration is otherwise the one that the fixture's file is created with below, so the
    // added key is the only reason for the refusal.
    declare(keyed, "/data/list.csv");
    keyed.declaration.keys.push_back({std::nullopt, "KEY", 0, {{0, false}}});
    EXPECT_EQ(files().create(keyed).error, error::kInvalidRecordDeclaration);

    // The option text applies at OPEN; a changed declaration takes effect at the next OPEN.
    ASSERT_EQ(files().create(file).error, 0);
    // The option is written in lower case with blanks around the equals sign, and is still
    // understood.
    file.options = "/quickscan = off";
    ASSERT_EQ(files().open(file, kDenyWrite).error, 0);
    std::string answer;
    ASSERT_EQ(files().send(file, "QUICKSCAN", answer).error, 0);
    EXPECT_EQ(answer, "OFF");
    ASSERT_EQ(files().close(file).error, 0);
    // With the text cleared, the next OPEN goes back to ON, so a setting does not carry over from
    // an earlier opening of the same declared file.
    file.options.clear();
    ASSERT_EQ(files().open(file, kDenyWrite).error, 0);
    ASSERT_EQ(files().send(file, "QUICKSCAN", answer).error, 0);
    EXPECT_EQ(answer, "ON");
    ASSERT_EQ(files().close(file).error, 0);

    // A blank name, and a name in a missing folder.
    file.name = "   ";
    EXPECT_EQ(files().open(file, kDenyWrite).error, error::kInvalidFilename);
    file.name = "/nowhere/list.csv";
    EXPECT_EQ(files().create(file).error, 3);
}

TEST_F(CsvDriverTest, FileOperationsOnClosedFiles) {
    ASSERT_EQ(files().create(file).error, 0);
    ASSERT_EQ(files().open(file, kDenyWrite).error, 0);
    setText("kept");
    ASSERT_EQ(files().append(file).error, 0);
    ASSERT_EQ(files().close(file).error, 0);

    // COPY and RENAME are refused while the file is open, so the CLOSE before them is required. It
    // also writes the buffered row, without which the copy would lack it.
    ASSERT_EQ(files().copy(file, "/data/copy.csv").error, 0);
    EXPECT_EQ(contents("/data/copy.csv"), contents());
    ASSERT_EQ(files().rename(file, "/data/moved.csv").error, 0);
    EXPECT_FALSE(fileSystem.exists("/data/list.csv"));
    // The declared name is set by hand here, so that OPEN, EMPTY and REMOVE work on the moved
    // file.
    file.name = "/data/moved.csv";
    ASSERT_EQ(files().open(file, kDenyWrite).error, 0);
    ASSERT_EQ(files().empty(file).error, 0);
    ASSERT_EQ(files().close(file).error, 0);
    // EMPTY takes the rows away but keeps the file; the result is "" and not "<missing>".
    EXPECT_EQ(contents("/data/moved.csv"), "");
    ASSERT_EQ(files().remove(file).error, 0);
    EXPECT_FALSE(fileSystem.exists("/data/moved.csv"));
    EXPECT_EQ(files().remove(file).error, error::kFileNotFound);
}

// The file interface counts a file closed whatever CLOSE answers, so a CLOSE that cannot write
// the buffer reports it and lets the file go: it can be opened again, not left open for ever.
TEST_F(CsvDriverTest, AFailedCloseIsReportedAndTheFileCanBeOpenedAgain) {
    // The wrapper stands over the fixture's file system, so /data exists for it as well. The
    // second session is needed because the fixture's own one is tied to the plain file system.
    storage::os::FaultyFileSystem faulty(fileSystem);
    ConversionSession faultySession(faulty);
    FileInterface& interface = faultySession.files();
    ASSERT_EQ(interface.create(file).error, 0);
    ASSERT_EQ(interface.open(file, kDenyWrite).error, 0);
    setText("lost");
    ASSERT_EQ(interface.append(file).error, 0); // held in the buffer
    // The fault is set only after APPEND has succeeded, so the first write to fail is the one
    // CLOSE makes for the buffered row.
    faulty.failFrom(storage::os::FaultyCall::kWrite, 1, 28);
    EXPECT_EQ(interface.close(file).error, error::kAccessDenied);
    EXPECT_FALSE(file.state.has(statebit::kOpen));
    // The faults go before the second OPEN, so that it and its CLOSE show only whether the file
    // was let go.
    faulty.clearFaults();
    EXPECT_EQ(interface.open(file, kDenyWrite).error, 0);
    EXPECT_EQ(interface.close(file).error, 0);
}

} // namespace
} // namespace shv::exchange::test
