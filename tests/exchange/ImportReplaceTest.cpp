// FROMCSV into a folder of the real file system where the target catalogue exists already: the
// new catalogue takes the old one's place only when the import has ended well. A cancel, a bad
// line, a full disk or a refused rename leave the old file byte for byte and no file of the
// import behind; files an import killed before its end left are removed by the next one.
#include "ConversionFixture.h"
#include "storage/os/FaultyFileSystem.h"
#include "storage/os/PosixFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shv::exchange::test {
namespace {

using storage::os::FaultyCall;
using storage::os::FaultyFileSystem;
namespace fs = std::filesystem;

constexpr int kBooks = 150;
constexpr mode_t kOldMode = 0640;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// A process number that no process has any more: a child's, once it has ended.
pid_t deadProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

class ImportReplaceTest : public ::testing::Test {
protected:
    ImportReplaceTest() {
        std::string pattern = (fs::temp_directory_path() / "shv-replace-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        source = folder + "/list.csv";
        target = folder + "/list.SHV";
        writeText(source, bookLines(kBooks));
        std::vector<BookRecord> books = {headerRecord()};
        for (const char* title : {"Dune", "Emma", "Ivanhoe", "Kim", "Walden"}) {
            books.push_back(book(title, "Someone", 0, 10));
        }
        writeCatalogue(storage::os::realFileSystem(), target, books);
        EXPECT_EQ(::chmod(target.c_str(), kOldMode), 0);
        old = bytesOf(target);
    }
    ~ImportReplaceTest() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static void writeText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::set<std::string> namesInFolder() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // The import of the source into `into`, with a fixed clock so that two imports of the same
    // text give the same records.
    static ConversionResult import(storage::os::FileSystem& fileSystem, const std::string& from,
                                   const std::string& into, ConversionEvents events = {}) {
        ConversionSession session(fileSystem);
        FROMCSV conversion(session.files(), std::move(events));
        conversion.setClock([] { return catalogue::LocalStamp{82000, 360000}; });
        return conversion.run(from, into);
    }

    std::string folder;
    std::string source;
    std::string target;
    std::string old;
};

TEST_F(ImportReplaceTest, AnImportThatDoesNotEndWellLeavesTheOldCatalogueAsItWas) {
    // Calls of a whole import into a new file of the same folder, to place the faults.
    FaultyFileSystem counting(storage::os::realFileSystem());
    ASSERT_TRUE(import(counting, source, folder + "/counted.SHV").ok());
    const std::size_t writes = counting.calls(FaultyCall::kWrite);
    ASSERT_GT(writes, 4u);
    fs::remove(folder + "/counted.SHV");

    struct Case {
        const char* what;
        std::function<bool(bool building, std::uint32_t share)> cancel; // none: no cancel
        std::function<void(FaultyFileSystem&)> fault;
        std::string text;   // the source, when not the usual one
        int error;          // 0: cancelled
        const char* failed; // the operation that failed
    };
    std::string badLine = bookLines(kBooks);
    badLine.insert(badLine.find("\"Book 90\""), "\"Too dear\",\"\",123456789\r\n");
    const Case cases[] = {
        {"Cancel before the first line", [](bool, std::uint32_t) { return true; }, {}, {}, 0, ""},
        {"Cancel during the key build",
         [](bool building, std::uint32_t share) { return building && share >= 50; },
         {},
         {},
         0,
         ""},
        {"a line whose number does not fit", {}, {}, badLine, error::kInvalidDataFile, "NEXT"},
        {"a full disk half way",
         {},
         [writes](FaultyFileSystem& f) { f.failFrom(FaultyCall::kWrite, writes / 2, ENOSPC); },
         {},
         ENOSPC,
         nullptr},
        {"a refused rename into place",
         {},
         [](FaultyFileSystem& f) { f.failCall(FaultyCall::kNameChange, 1, EIO); },
         {},
         EIO,
         "RENAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(source, c.text.empty() ? bookLines(kBooks) : c.text);
        FaultyFileSystem faulty(storage::os::realFileSystem());
        if (c.fault) {
            c.fault(faulty);
        }
        bool building = false;
        std::uint32_t share = 0;
        ConversionEvents events;
        events.building = [&building] { building = true; };
        events.showShare = [&share](std::uint32_t percent) { share = percent; };
        if (c.cancel) {
            events.cancelRequested = [&] { return c.cancel(building, share); };
        }
        const ConversionResult result = import(faulty, source, target, std::move(events));
        if (c.error == 0) {
            EXPECT_TRUE(result.cancelled);
            EXPECT_TRUE(result.ok()) << result.error.message();
        } else {
            EXPECT_FALSE(result.cancelled);
            EXPECT_EQ(result.error.code, c.error) << result.error.message();
            if (c.failed != nullptr) {
                EXPECT_EQ(result.error.operation, c.failed);
            }
            // The user hears of the files they named, not of the import's own.
            EXPECT_EQ(result.error.file, result.error.operation == "NEXT" ? source : target);
        }
        EXPECT_EQ(bytesOf(target), old) << "the old catalogue is byte for byte as it was";
        EXPECT_EQ(modeOf(target), kOldMode);
        EXPECT_EQ(namesInFolder(), (std::set<std::string>{"list.SHV", "list.csv"}))
            << "nothing of the import is left";
    }
}

TEST_F(ImportReplaceTest, ACompletedImportReplacesTheOldCatalogueAsIfItHadNotBeenThere) {
    const ConversionResult replaced = import(storage::os::realFileSystem(), source, target);
    ASSERT_TRUE(replaced.ok()) << replaced.error.message();
    const ConversionResult fresh =
        import(storage::os::realFileSystem(), source, folder + "/fresh.SHV");
    ASSERT_TRUE(fresh.ok()) << fresh.error.message();
    EXPECT_EQ(replaced.COUNT, kBooks + 1u);
    EXPECT_EQ(fresh.COUNT, replaced.COUNT);

    const std::vector<BookRecord> made = readCatalogue(storage::os::realFileSystem(), target);
    const std::vector<BookRecord> expected =
        readCatalogue(storage::os::realFileSystem(), folder + "/fresh.SHV");
    ASSERT_EQ(made.size(), kBooks + 1u);
    ASSERT_EQ(made.size(), expected.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_TRUE(sameBytes(made[i], expected[i])) << "record " << i;
    }
    expectSound(storage::os::realFileSystem(), target);
    expectSound(storage::os::realFileSystem(), folder + "/fresh.SHV");
    EXPECT_EQ(modeOf(target), kOldMode) << "the new file keeps the old one's permissions";
    EXPECT_EQ(namesInFolder(), (std::set<std::string>{"fresh.SHV", "list.SHV", "list.csv"}));
}

TEST_F(ImportReplaceTest, AnImportThatStopsDeadAtAnyStepLeavesTheOldCatalogueWhole) {
    FaultyFileSystem counting(storage::os::realFileSystem());
    ASSERT_TRUE(import(counting, source, folder + "/counted.SHV").ok());
    const std::size_t calls = counting.calls(FaultyCall::kAny);
    fs::remove(folder + "/counted.SHV");
    for (const std::size_t at : {std::size_t{1}, calls / 4, calls / 2, calls - 1}) {
        SCOPED_TRACE(at);
        {
            FaultyFileSystem faulty(storage::os::realFileSystem());
            faulty.stopAt(FaultyCall::kAny, at);
            (void)import(faulty, source, target);
        }
        EXPECT_EQ(bytesOf(target), old);
        // At most the import's own file is left, named so that the next import can tell it.
        for (const std::string& name : namesInFolder()) {
            if (name != "list.SHV" && name != "list.csv") {
                EXPECT_TRUE(name.starts_with("shv-import-" + std::to_string(::getpid()) + "-") &&
                            name.ends_with(".tmp"))
                    << name;
                fs::remove(folder + "/" + name);
            }
        }
    }
}

TEST_F(ImportReplaceTest, TheNextImportRemovesWhatAnImportThatDiedLeftAndNothingElse) {
    const std::string died = "shv-import-" + std::to_string(deadProcess()) + "-7-1.tmp";
    const std::string alive = "shv-import-" + std::to_string(::getpid()) + "-7-1.tmp";
    const std::string unrelated = "shv-import-notes.tmp";
    for (const std::string& name : {died, alive, unrelated}) {
        writeText(folder + "/" + name, "half a catalogue");
    }
    ASSERT_TRUE(import(storage::os::realFileSystem(), source, target).ok());
    EXPECT_EQ(namesInFolder(), (std::set<std::string>{alive, unrelated, "list.SHV", "list.csv"}));
}

TEST_F(ImportReplaceTest, ATargetOpenedForWritingElsewhereIsRefusedAndKept) {
    // Another program has the catalogue open (read and write, others may only read).
    BookRecord MOV;
    storage::DeclaredFile table;
    table.name = target;
    table.declaration = catalogue::bookEngineDeclaration();
    table.bind(catalogue::recordBytes(MOV));
    storage::os::PosixFileSystem elsewhere; // the same files, as a process of its own opens them
    ConversionSession otherProcess(elsewhere);
    ASSERT_EQ(otherProcess.files().open(table, kCatalogueMode).error, 0);
    const ConversionResult result = import(storage::os::realFileSystem(), source, target);
    EXPECT_EQ(result.error.code, error::kAccessDenied) << result.error.message();
    EXPECT_EQ(result.COUNT, 0u);
    (void)otherProcess.files().close(table);
    EXPECT_EQ(bytesOf(target), old);
    EXPECT_EQ(namesInFolder(), (std::set<std::string>{"list.SHV", "list.csv"}));
}

} // namespace
} // namespace shv::exchange::test
