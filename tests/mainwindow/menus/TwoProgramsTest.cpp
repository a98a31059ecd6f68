// Two programs on one catalogue: the window's catalogue in one program, and a second program
// (a session of its own, with its own open file and its own byte-range locks, as a second
// process has them) reading or locking the same file.
#include "tests/mainwindow/menus/MenuFixture.h"

#include <sys/wait.h>
#include <unistd.h>

namespace shv::mainwindow::menus::test {
namespace {

// Records the standard warnings the catalogue asks the window to show.
class WarningRecorder : public ReportedErrors {
public:
    void warningRequested(long number, const std::string& T1, const std::string& T2,
                          const catalogue::OperationError& lastError) override {
        warnings.push_back({number, T1, T2, lastError.code});
    }
    struct Warning {
        long number;
        std::string T1, T2;
        int code;
    };
    std::vector<Warning> warnings;
};

class TwoProgramsTest : public MenuFixture {
protected:
    void SetUp() override {
        catalogue.setObserver(&recorder);
        // The book starts as version 0, so a reader that comes before the first save meets a
        // whole version too.
        catalogue::BookRecord first = book("Version 0", "Austen");
        first.CUSTOM1 = "0";
        first.CONTENTS = std::string(4000, 'a');
        writeCatalogue(inWork("Home.shv"), {first});
        openCatalogue(inWork("Home.shv"));
    }
    void TearDown() override { catalogue.setObserver(&reported); }

    // The displayed book is saved with the title "Version n" and notes of 4000 times the
    // letter of n: a reader can tell a whole version from a mixed one.
    bool saveVersion(int n) {
        catalogue.beginEdit();
        catalogue.MOV().TITLE = "Version " + std::to_string(n);
        catalogue.MOV().CONTENTS = std::string(4000, static_cast<char>('a' + n % 26));
        catalogue.MOV().CUSTOM1 = std::to_string(n);
        return catalogue.SAVERECORD();
    }

    WarningRecorder recorder;
};

// Whether every live book the second program reads is one whole version.
bool wholeVersions(const std::vector<catalogue::BookRecord>& records, int& live) {
    live = 0;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const catalogue::BookRecord& record = records[i];
        if (record.DELETED != 0) {
            continue;
        }
        ++live;
        const int n = std::stoi(record.CUSTOM1.text());
        if (record.TITLE.text() != "Version " + std::to_string(n) ||
            record.CONTENTS.text() != std::string(4000, static_cast<char>('a' + n % 26))) {
            return false;
        }
    }
    return true;
}

TEST_F(TwoProgramsTest, TheSecondProgramSeesEachSaveAtItsNextLoad) {
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(saveVersion(n));
        const auto records = storedRecords(inWork("Home.shv"));
        int live = 0;
        EXPECT_TRUE(wholeVersions(records, live));
        EXPECT_EQ(live, 1);
        EXPECT_EQ(records.back().TITLE.text(), "Version " + std::to_string(n));
    }
}

TEST_F(TwoProgramsTest, AReaderWhileSavesRunNeverSeesAHalfWrittenBook) {
    // The second program is a process of its own: it reads the whole catalogue again and again
    // while this one saves, and exits with the number of mixed versions it met. (Read record by
    // record outside a transaction, a pass may meet a version and the one that superseded it:
    // each of them must be whole.)
    const std::string path = inWork("Home.shv");
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        // The child leaves only through _exit: a failure must never return into the test
        // runner, which would go on running the other tests in this process.
        int mixed = 0;
        try {
            for (int pass = 0; pass < 200; ++pass) {
                int live = 0;
                if (!wholeVersions(storedRecords(path), live)) {
                    ++mixed;
                }
            }
        } catch (...) {
            _exit(251);
        }
        _exit(mixed > 250 ? 250 : mixed);
    }
    int failedSaves = 0;
    for (int n = 1; n <= 60; ++n) {
        if (!saveVersion(n)) {
            ++failedSaves; // the reader held the file past the save's time limit
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "versions read half-written";
    EXPECT_EQ(failedSaves, static_cast<int>(recorder.warnings.size()));
    int live = 0;
    EXPECT_TRUE(wholeVersions(storedRecords(path), live));
    EXPECT_EQ(live, 1);
}

TEST_F(TwoProgramsTest, ASaveThatFindsTheFileLockedGivesUpWithTheStandardWarning) {
    // The second program locks the catalogue for its own use.
    storage::StorageSession second(storage::os::realFileSystem());
    catalogue::BookRecord buffer;
    storage::DeclaredFile table;
    catalogue::declareReelvarium(table, buffer, inWork("Home.shv"));
    ASSERT_EQ(second.files()
                  .open(table, storage::os::OpenMode::of(storage::os::OpenMode::kReadOnly,
                                                         storage::os::OpenMode::kDenyNone))
                  .error,
              0);
    ASSERT_EQ(second.files().lock(table).error, 0);

    EXPECT_FALSE(saveVersion(1));
    ASSERT_EQ(recorder.warnings.size(), 1u);
    EXPECT_EQ(recorder.warnings[0].number, 34); // "Transaction Framing Error"
    EXPECT_EQ(recorder.warnings[0].T1, "Save");
    EXPECT_NE(recorder.warnings[0].code, 0);
    // Nothing was written, and the typed values wait for another try.
    EXPECT_EQ(titles(storedRecords(inWork("Home.shv"))),
              (std::vector<std::string>{"", "Version 0"}));
    EXPECT_EQ(catalogue.MOV().TITLE.text(), "Version 1");

    // Once the second program lets go, the same save goes through.
    ASSERT_EQ(second.files().unlock(table).error, 0);
    ASSERT_EQ(second.files().close(table).error, 0);
    EXPECT_TRUE(saveVersion(1));
    EXPECT_EQ(titles(storedRecords(inWork("Home.shv"))).back(), "Version 1");
}

} // namespace
} // namespace shv::mainwindow::menus::test
