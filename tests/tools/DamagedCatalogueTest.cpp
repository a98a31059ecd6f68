// Damaged catalogue files given to every command of shv: each run ends, with success or a clear
// error, and a command that could not open the file leaves every byte of it as it was.
#include "ToolProcess.h"
#include "catalogue/BookDeclaration.h"
#include "storage/container/ByteOrder.h"
#include "storage/container/Format.h"
#include "storage/driver/StorageSession.h"
#include "storage/table/TableAddress.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace shv::tool::test {
namespace {

const std::string kExampleCsv = std::string(SHV_TEST_DATA_DIR) + "/../../examples/Example.csv";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The records of an exported comma-delimited text: its line ends outside quoted values (a
// quote inside a value is doubled, and so changes nothing).
std::size_t csvRecords(const std::vector<std::uint8_t>& text) {
    std::size_t records = 0;
    bool quoted = false;
    for (const std::uint8_t c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\n' && !quoted) {
            ++records;
        }
    }
    return records;
}

// Long enough for any command on a small catalogue on a busy machine; a run that takes longer
// waits or loops for ever.
constexpr std::chrono::seconds kAllowed{60};

ToolRun runGuarded(const std::vector<std::string>& arguments) {
    RunLimits limits;
    limits.allowed = kAllowed;
    return runShv(arguments, limits);
}

using storage::os::OpenMode;

// Makes a catalogue file holding one empty table `tableName` (the file's unnamed table when
// empty) of this declaration, and gives back its bytes.
std::vector<std::uint8_t> fileWithTable(const std::string& path, const std::string& tableName,
                                        storage::TableDeclaration declaration) {
    std::filesystem::remove(path);
    storage::StorageSession session(storage::os::realFileSystem());
    storage::DeclaredFile table;
    table.name = path;
    if (!tableName.empty()) {
        table.name += std::string(storage::kTableSeparator) + tableName;
    }
    table.declaration = std::move(declaration);
    std::vector<std::uint8_t> record(table.declaration.recordLength, 0);
    table.bind(record);
    EXPECT_EQ(session.files().create(table).error, 0);
    return fileBytes(path);
}

// While it lives, the programs this process starts are stopped (and count as not having
// exited) when they use more than a minute of processor time or write a file of more than
// 64 MB: a command that does not end fails the test instead of hanging it or filling the disk.
// This process's own writes beyond the size fail instead of stopping it.
class ChildLimits {
public:
    ChildLimits() {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_CPU, &cpu_);
        getrlimit(RLIMIT_FSIZE, &size_);
        rusage used{};
        getrusage(RUSAGE_SELF, &used);
        // The limit counts this process's own time too, which it keeps well below.
        rlimit cpu = cpu_;
        cpu.rlim_cur = std::min<rlim_t>(
            cpu_.rlim_max, static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec + 60));
        setrlimit(RLIMIT_CPU, &cpu);
        rlimit size = size_;
        size.rlim_cur = std::min<rlim_t>(size_.rlim_max, rlim_t{64} << 20);
        setrlimit(RLIMIT_FSIZE, &size);
    }
    ~ChildLimits() {
        setrlimit(RLIMIT_CPU, &cpu_);
        setrlimit(RLIMIT_FSIZE, &size_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    ChildLimits(const ChildLimits&) = delete;
    ChildLimits& operator=(const ChildLimits&) = delete;

private:
    rlimit cpu_{};
    rlimit size_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

class DamagedCatalogueTest : public ::testing::Test {
protected:
    // A small catalogue of a few dozen pages: the header record and four books.
    void SetUp() override {
        const std::string csv = scratch.file("four.csv");
        const std::vector<std::uint8_t> example = fileBytes(kExampleCsv);
        std::vector<std::uint8_t> firstLines;
        for (std::size_t i = 0, ends = 0; i < example.size() && ends < 4; ++i) {
            firstLines.push_back(example[i]);
            ends += example[i] == '\n' ? 1 : 0;
        }
        writeFileBytes(csv, firstLines);
        path = scratch.file("books.shv");
        const ToolRun imported = runShv({"import", csv, path});
        ASSERT_EQ(imported.exitCode, 0) << imported.errors;
        sound = fileBytes(path);
        const ToolRun dumped = runShv({"dump", path});
        ASSERT_EQ(dumped.exitCode, 0);
        rows = lines(dumped.output);
        ASSERT_GE(rows, 4u);
    }

    // OPEN of the book table in the file, through the engine as the program opens it, for
    // reading and writing; CLOSE when it opened. Whether it opened.
    bool openThroughTheEngine(const std::string& file) {
        storage::StorageSession session(storage::os::realFileSystem());
        storage::DeclaredFile table;
        table.name = file;
        const storage::Status opened = session.files().open(
            table, storage::os::OpenMode::of(storage::os::OpenMode::kReadWrite,
                                             storage::os::OpenMode::kDenyWrite));
        if (opened) {
            EXPECT_EQ(session.files().close(table).error, 0);
        }
        return opened.ok();
    }

    ScratchDirectory scratch;
    std::string path;
    std::vector<std::uint8_t> sound;
    std::size_t rows = 0;
};

// A run that ended by itself, with success, problems found, or a clear error.
void expectEnded(const ToolRun& run, const std::string& what) {
    ASSERT_FALSE(run.timedOut) << what << " did not end";
    ASSERT_NE(run.exitCode, -1) << what << " did not end by itself";
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1 || run.exitCode == 2)
        << what << ": exit " << run.exitCode;
    if (run.exitCode == 2) {
        EXPECT_FALSE(run.errors.empty()) << what << " failed without saying why";
    }
}

TEST_F(DamagedCatalogueTest, CheckOfAnEmptyFileSaysItHoldsNoCatalogue) {
    const std::string empty = scratch.file("empty.shv");
    writeFileBytes(empty, {});
    const ToolRun run = runShv({"check", empty});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.output, "holds no catalogue")) << run.output << run.errors;
    EXPECT_TRUE(fileBytes(empty).empty());
}

// Every command of the tool, on `path`, with the files it reads or writes besides it in the
// scratch directory.
std::vector<std::vector<std::string>> everyCommand(const ScratchDirectory& scratch,
                                                   const std::string& path) {
    const std::string importable = scratch.file("in.csv");
    writeFileBytes(importable, {'"', 'x', '"', '\r', '\n'});
    return {
        {"check", path},
        {"dump", path},
        {"export", path, scratch.file("out.csv")},
        {"find", path, "Hobbit"},
        {"report", path, "TITLELISTING", "--pdf", scratch.file("out.pdf")},
        {"build", path},
        {"build", path, "--full"},
        {"add", path, "--set", "TITLE=New"},
        {"put", path, "--id", "2", "--set", "TITLE=Changed"},
        {"delete", path, "--id", "2"},
        {"import", importable, path},
        {"create", path},
    };
}

// Whether a command only reads the catalogue (or, for create, refuses a file that is there).
bool onlyReads(const std::vector<std::string>& command) {
    static const std::vector<std::string> readers = {"check", "dump",   "export",
                                                     "find",  "report", "create"};
    return std::find(readers.begin(), readers.end(), command[0]) != readers.end();
}

// Files on which the open fails at each of its steps (the header and its signature, the zone
// table, the pages, the lookup of the book table, its stored definition), and files that open
// but whose header claims another end (bytes after the logical end): every command either fails
// and leaves the file as it was, or reads it and leaves it as it was too. Only a command that
// wrote may change it. Each file has bytes after its logical end, which a close that set the
// length from the header would cut off.
TEST_F(DamagedCatalogueTest, NoCommandChangesAFileItCouldNotOpen) {
    struct Damage {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const auto withTail = [](std::vector<std::uint8_t> bytes) {
        bytes.insert(bytes.end(), 1024, 0x6B);
        return bytes;
    };
    std::vector<Damage> damages;
    damages.push_back({"cut inside the header", {sound.begin(), sound.begin() + 300}});
    damages.push_back({"cut at 2000 bytes", {sound.begin(), sound.begin() + 2000}});
    damages.push_back({"cut to half", {sound.begin(), sound.begin() + sound.size() / 2}});
    {
        std::vector<std::uint8_t> bytes = withTail(sound);
        bytes[storage::format::kHeaderSignatureAt] ^= 0xFF;
        damages.push_back({"no signature", bytes});
    }
    {
        // The highest zone in use ends one unit early.
        std::vector<std::uint8_t> bytes = sound;
        for (std::size_t zone = storage::format::kZoneCount; zone-- > 1;) {
            const std::size_t at = storage::format::kHeaderZoneEndAt + 4 * zone;
            std::uint32_t end = 0;
            std::memcpy(&end, bytes.data() + at, 4);
            if (end != 0) {
                --end;
                std::memcpy(bytes.data() + at, &end, 4);
                break;
            }
        }
        damages.push_back({"zone table damaged", bytes});
    }
    {
        // The root page number points at the header.
        std::vector<std::uint8_t> bytes = withTail(sound);
        storage::byteorder::storeLe32(bytes, storage::format::kHeaderRootPageAt, 0);
        damages.push_back({"root page lost", bytes});
    }
    damages.push_back({"bytes after the logical end", withTail(sound)});
    const std::string other = scratch.file("other.shv");
    damages.push_back({"no book table", withTail(fileWithTable(
                                            other, "OTHER", catalogue::bookEngineDeclaration()))});
    {
        storage::TableDeclaration fewerKeys = catalogue::bookEngineDeclaration();
        fewerKeys.keys.pop_back();
        damages.push_back({"another definition of the book table",
                           withTail(fileWithTable(other, "", std::move(fewerKeys)))});
    }

    const std::vector<std::vector<std::string>> commands = everyCommand(scratch, path);
    const ChildLimits limits;
    for (const Damage& damage : damages) {
        for (const std::vector<std::string>& command : commands) {
            const std::string what = std::string(damage.name) + ": shv " + command[0];
            SCOPED_TRACE(what);
            writeFileBytes(path, damage.bytes);
            const ToolRun run = runGuarded(command);
            expectEnded(run, what);
            if (run.exitCode != 0 || onlyReads(command)) {
                EXPECT_EQ(fileBytes(path), damage.bytes) << run.errors;
            }
        }
    }
}

// A catalogue another program holds open without sharing it: the open of every command fails
// at the lock and leaves every byte, the ones after the logical end included.
TEST_F(DamagedCatalogueTest, NoCommandChangesAFileHeldByAnotherProgram) {
    std::vector<std::uint8_t> bytes = sound;
    bytes.insert(bytes.end(), 1024, 0x6B);
    const std::vector<std::vector<std::string>> commands = everyCommand(scratch, path);
    const ChildLimits limits;
    storage::StorageSession holder(storage::os::realFileSystem());
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE("shv " + command[0]);
        writeFileBytes(path, bytes);
        storage::DeclaredFile held;
        held.name = path;
        ASSERT_EQ(
            holder.files().open(held, OpenMode::of(OpenMode::kReadWrite, OpenMode::kDenyAll)).error,
            0);
        const ToolRun run = runGuarded(command);
        expectEnded(run, "shv " + command[0]);
        if (command[0] != "create") {
            EXPECT_EQ(run.exitCode, 2) << run.output;
        }
        EXPECT_EQ(fileBytes(path), bytes) << run.errors;
        ASSERT_EQ(holder.files().close(held).error, 0);
        EXPECT_EQ(fileBytes(path), bytes);
    }
}

// A catalogue that is not there: no command but create and import makes it.
TEST_F(DamagedCatalogueTest, NoCommandMakesACatalogueThatIsNotThere) {
    const std::string missing = scratch.file("missing.shv");
    for (const std::vector<std::string>& command : everyCommand(scratch, missing)) {
        if (command[0] == "create" || command[0] == "import") {
            continue;
        }
        SCOPED_TRACE("shv " + command[0]);
        const ToolRun run = runGuarded(command);
        expectEnded(run, "shv " + command[0]);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

// Where one byte of a catalogue is flipped, one copy per place: a place in every page (in an
// index page among its separators, in a data page among its entries, now and then in the page
// header) and in every sixteen bytes of the file header.
std::vector<std::size_t> placesToDamage(const std::vector<std::uint8_t>& file) {
    using namespace storage::format;
    std::vector<std::size_t> places;
    for (std::size_t at = 0; at < kHeaderSize; at += 16) {
        places.push_back(at + (at / 16) % 16);
    }
    std::size_t page = 0;
    for (std::size_t at = kHeaderSize; at + kPageHeaderSize <= file.size(); at += kUnitSize) {
        if (storage::byteorder::loadLe32(file, at + kPageOwnAddressAt) != at) {
            continue; // a later unit of a longer page, or free space
        }
        ++page;
        const std::size_t stored = std::min<std::size_t>(
            storage::byteorder::loadLe16(file, at + kPageStoredSizeAt), file.size() - at);
        const std::size_t children =
            file[at + kPageLevelAt] == 0
                ? 0
                : 4 * std::size_t{storage::byteorder::loadLe16(file, at + kPageCountAt)};
        std::size_t first = kPageHeaderSize + children;
        if (page % 7 == 0 || first >= stored) {
            places.push_back(at + page % kPageHeaderSize);
            continue;
        }
        places.push_back(at + first + (page * 37) % (stored - first));
    }
    return places;
}

// One byte flipped in every page of the example catalogue, one copy per page: OPEN, dump,
// export, check and build each end with success or a clear error, nothing repeats, and a file
// whose open failed is byte-identical afterwards. The copies are tried by a few workers at once.
TEST_F(DamagedCatalogueTest, AFlippedByteInAnyPageEndsEveryCommand) {
    const std::string example = scratch.file("example.shv");
    const ToolRun imported = runShv({"import", kExampleCsv, example});
    ASSERT_EQ(imported.exitCode, 0) << imported.errors;
    const std::vector<std::uint8_t> good = fileBytes(example);
    const ToolRun dumped = runShv({"dump", example});
    ASSERT_EQ(dumped.exitCode, 0);
    const std::size_t exampleRows = lines(dumped.output);
    ASSERT_GT(exampleRows, 100u);
    const std::string soundCsv = scratch.file("example.csv");
    ASSERT_EQ(runShv({"export", example, soundCsv}).exitCode, 0);
    const std::vector<std::uint8_t> soundExport = fileBytes(soundCsv);
    const std::size_t exportRecords = csvRecords(soundExport);
    ASSERT_EQ(exportRecords, exampleRows);
    const std::vector<std::size_t> places = placesToDamage(good);
    ASSERT_GT(places.size(), 200u);

    const ChildLimits limits;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> refused{0};
    std::atomic<std::size_t> walksEndedByDamage{0};
    const auto work = [&](std::size_t worker) {
        const std::string copy = scratch.file("copy" + std::to_string(worker) + ".shv");
        const std::string csv = scratch.file("copy" + std::to_string(worker) + ".csv");
        for (std::size_t i = next++; i < places.size(); i = next++) {
            const std::size_t at = places[i];
            SCOPED_TRACE("byte " + std::to_string(at) + " flipped");
            std::vector<std::uint8_t> damaged = good;
            damaged[at] ^= 0x5A;
            writeFileBytes(copy, damaged);

            if (!openThroughTheEngine(copy)) {
                ++refused;
            }
            EXPECT_EQ(fileBytes(copy), damaged) << "open changed the file";

            const ToolRun dump = runGuarded({"dump", copy});
            expectEnded(dump, "dump");
            EXPECT_LE(lines(dump.output), exampleRows) << "dump repeated rows";
            const ToolRun exported = runGuarded({"export", copy, csv});
            expectEnded(exported, "export");
            if (exported.exitCode == 0) {
                EXPECT_LE(csvRecords(fileBytes(csv)), exportRecords) << "export repeated rows";
            }
            for (const ToolRun* walk : {&dump, &exported}) {
                if (contains(walk->errors, "(90")) {
                    ++walksEndedByDamage;
                }
            }
            const ToolRun checked = runGuarded({"check", copy});
            expectEnded(checked, "check");
            EXPECT_EQ(fileBytes(copy), damaged) << "a reading command changed the file";

            const ToolRun built = runGuarded({"build", copy, "--full"});
            expectEnded(built, "build");
            if (built.exitCode != 0 && contains(built.errors, "cannot open")) {
                EXPECT_EQ(fileBytes(copy), damaged)
                    << "a build that could not open changed the file";
            }
        }
    };
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
        threads.emplace_back(work, w);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    RecordProperty("places", static_cast<int>(places.size()));
    RecordProperty("refusedOpens", static_cast<int>(refused.load()));
    RecordProperty("walksEndedByDamage", static_cast<int>(walksEndedByDamage.load()));
    // The places reach both kinds of damage: files that do not open, and walks that meet it.
    EXPECT_GT(refused.load(), 0u);
    EXPECT_GT(walksEndedByDamage.load(), 0u);
}

} // namespace
} // namespace shv::tool::test
