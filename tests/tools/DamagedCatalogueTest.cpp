// Damaged catalogue files given to every command of shv: each run ends, with success or a clear
// error, and a command that could not open the file leaves every byte of it as it was.
#include "ToolProcess.h"
#include "storage/container/Format.h"
#include "storage/driver/StorageSession.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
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

// While it lives, the programs this process starts are stopped (and count as not having
// exited) when they use more than a minute of processor time or write a file of more than
// 64 MB: a command that does not end fails the test instead of hanging it or filling the disk.
class ChildLimits {
public:
    ChildLimits() {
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
    }
    ChildLimits(const ChildLimits&) = delete;
    ChildLimits& operator=(const ChildLimits&) = delete;

private:
    rlimit cpu_{};
    rlimit size_{};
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

// Files that no command can open (cut short, no signature) and files that open but whose
// header claims another end (zone table damaged, bytes after the logical end): every command
// either fails and leaves the file as it was, or reads it and leaves it as it was too. Only a
// command that wrote may change it.
TEST_F(DamagedCatalogueTest, NoCommandChangesAFileItCouldNotOpen) {
    struct Damage {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Damage> damages;
    damages.push_back({"cut at 2000 bytes", {sound.begin(), sound.begin() + 2000}});
    damages.push_back({"cut to half", {sound.begin(), sound.begin() + sound.size() / 2}});
    {
        std::vector<std::uint8_t> bytes = sound;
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
        std::vector<std::uint8_t> bytes = sound;
        bytes.insert(bytes.end(), 1024, 0x6B);
        damages.push_back({"bytes after the logical end", bytes});
    }

    const std::string csv = scratch.file("out.csv");
    const std::string importable = scratch.file("in.csv");
    writeFileBytes(importable, {'"', 'x', '"', '\r', '\n'});
    const std::vector<std::vector<std::string>> commands = {
        {"check", path},
        {"dump", path},
        {"export", path, csv},
        {"build", path},
        {"build", path, "--full"},
        {"add", path, "--set", "TITLE=New"},
        {"put", path, "--id", "2", "--set", "TITLE=Changed"},
        {"delete", path, "--id", "2"},
        {"import", importable, path},
        {"create", path},
    };
    const ChildLimits limits;
    for (const Damage& damage : damages) {
        for (const std::vector<std::string>& command : commands) {
            const std::string what = std::string(damage.name) + ": shv " + command[0];
            SCOPED_TRACE(what);
            writeFileBytes(path, damage.bytes);
            const ToolRun run = runShv(command);
            expectEnded(run, what);
            const bool reads = command[0] == "check" || command[0] == "dump" ||
                               command[0] == "export" || command[0] == "create";
            if (run.exitCode != 0 || reads) {
                EXPECT_EQ(fileBytes(path), damage.bytes) << run.errors;
            }
        }
    }
}

// One byte flipped in every page of a small catalogue, one copy per page: OPEN, dump, export,
// check and build each end with success or a clear error, nothing repeats, and a file whose
// open failed is byte-identical afterwards.
TEST_F(DamagedCatalogueTest, AFlippedByteInAnyPageEndsEveryCommand) {
    using storage::format::kHeaderSize;
    using storage::format::kUnitSize;
    ASSERT_GE(sound.size(), 20 * kUnitSize);
    const std::string copy = scratch.file("copy.shv");
    const std::string csv = scratch.file("copy.csv");
    const ChildLimits limits;
    std::size_t refused = 0;
    // Every page starts on a 256-byte unit after the header: a byte in each unit reaches each
    // page, at a place that moves through the page header and its entries.
    for (std::size_t unit = 0; kHeaderSize + (unit + 1) * kUnitSize <= sound.size(); ++unit) {
        const std::size_t at = kHeaderSize + unit * kUnitSize + (unit * 37) % 160;
        SCOPED_TRACE("byte " + std::to_string(at) + " flipped");
        std::vector<std::uint8_t> damaged = sound;
        damaged[at] ^= 0x5A;
        writeFileBytes(copy, damaged);

        if (!openThroughTheEngine(copy)) {
            ++refused;
        }
        EXPECT_EQ(fileBytes(copy), damaged) << "open changed the file";

        const ToolRun dumped = runShv({"dump", copy});
        expectEnded(dumped, "dump");
        EXPECT_LE(lines(dumped.output), rows) << "dump repeated rows";
        const ToolRun exported = runShv({"export", copy, csv});
        expectEnded(exported, "export");
        if (exported.exitCode == 0) {
            const std::vector<std::uint8_t> written = fileBytes(csv);
            EXPECT_LE(lines(std::string(written.begin(), written.end())), rows);
        }
        const ToolRun checked = runShv({"check", copy});
        expectEnded(checked, "check");
        EXPECT_EQ(fileBytes(copy), damaged) << "a reading command changed the file";

        const ToolRun built = runShv({"build", copy, "--full"});
        expectEnded(built, "build");
        if (built.exitCode != 0 && contains(built.errors, "cannot open")) {
            EXPECT_EQ(fileBytes(copy), damaged) << "a build that could not open changed the file";
        }
    }
    EXPECT_GT(refused, 0u);
}

} // namespace
} // namespace shv::tool::test
