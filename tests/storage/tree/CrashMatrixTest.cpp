// Stops the "process" at every call of a commit, tears writes, and loses power with every
// subset of the unflushed writes; a fresh engine must then find either the state before the
// commit or the state after it, and a sound file.
#include "FileTestSupport.h"

#include <functional>
#include <optional>
#include <random>

namespace shv::storage {
namespace {

using namespace testing;

const std::string kPath = "/cat.shv";

struct Change {
    Model puts;
    std::vector<std::string> deletes;
};

struct Scenario {
    std::string name;
    std::vector<Change> setup;
    Change change;
};

Model applied(Model model, const Change& change) {
    for (const auto& [k, v] : change.puts) {
        model[k] = v;
    }
    for (const std::string& k : change.deletes) {
        model.erase(k);
    }
    return model;
}

Model keys(int from, int to, std::size_t valueLength, char fill) {
    Model model;
    for (int i = from; i < to; ++i) {
        model[numberedKey(i)] = std::string(valueLength, fill);
    }
    return model;
}

std::vector<std::string> keyList(int from, int to, int step = 1) {
    std::vector<std::string> list;
    for (int i = from; i < to; i += step) {
        list.push_back(numberedKey(i));
    }
    return list;
}

std::vector<Scenario> scenarios() {
    std::vector<Scenario> list;
    list.push_back({"first commit of a new file", {}, {keys(0, 40, 150, 'f'), {}}});
    list.push_back(
        {"one page", {{{{"a", "1"}, {"b", "2"}, {"c", "3"}}, {}}}, {{{"b", "changed"}}, {}}});
    {
        Model bigger;
        for (int i = 0; i < 1500; i += 6) {
            bigger[numberedKey(i)] = std::string(150, 'w');
        }
        list.push_back(
            {"many pages", {{keys(0, 1500, 100, 'a'), {}}}, {bigger, keyList(1, 1500, 29)}});
    }
    list.push_back({"pages beyond the old end", {{{{"a", "1"}}, {}}}, {keys(0, 60, 200, 'n'), {}}});
    list.push_back({"root split", {{keys(0, 19, 200, 'r'), {}}}, {keys(19, 20, 200, 's'), {}}});
    {
        Model grow;
        grow[numberedKey(150)] = std::string(2500, 'g');
        list.push_back({"page moves zones", {{keys(0, 300, 40, 'z'), {}}}, {grow, {}}});
    }
    list.push_back({"pages removed", {{keys(0, 300, 60, 'd'), {}}}, {{}, keyList(100, 220)}});
    return list;
}

class CrashMatrix {
public:
    explicit CrashMatrix(const Scenario& scenario) : scenario_(scenario) {
        os::MemoryFileSystem fs;
        PhysicalFileRegistry registry(fs);
        PhysicalFile* file = nullptr;
        EXPECT_TRUE(registry.acquire(kPath, denyWrite(), true, file).ok());
        for (const Change& c : scenario.setup) {
            EXPECT_TRUE(applyChanges(*file, c.puts, c.deletes).ok());
            before_ = applied(before_, c);
        }
        EXPECT_TRUE(registry.release(file).ok());
        initial_ = *fs.durableContents(kPath);
        after_ = applied(before_, scenario.change);
    }

    using Configure = std::function<void(os::FaultyFileSystem&)>;
    using Inspect = std::function<void(PhysicalFile&, os::FaultyFileSystem&)>;

    // Runs the change with the faults that `configure` sets; returns the number of calls of
    // `counted` the change made. `inspect` looks at the engine afterwards, before it ends.
    std::size_t run(os::MemoryFileSystem& fs, const Configure& configure, os::FaultyCall counted,
                    Status& result, const Inspect& inspect = {}) {
        EXPECT_EQ(fs.setFile(kPath, initial_), 0);
        os::FaultyFileSystem faulty(fs);
        std::size_t calls = 0;
        {
            PhysicalFileRegistry registry(faulty);
            PhysicalFile* file = nullptr;
            EXPECT_TRUE(registry.acquire(kPath, denyWrite(), false, file).ok());
            faulty.resetCounters();
            if (configure) {
                configure(faulty);
            }
            result = applyChanges(*file, scenario_.change.puts, scenario_.change.deletes);
            calls = faulty.calls(counted);
            if (inspect) {
                inspect(*file, faulty);
            }
        }
        return calls;
    }

    // How many calls of `kind` (writes or flushes) the change makes up to its commit point,
    // the flush after the header at offset 0 points at the complete log: the third flush from
    // the end. A fault in any later call is one of phase 2.
    std::size_t phaseOneCalls(os::FaultyCall kind) {
        Status result;
        os::MemoryFileSystem counting;
        const std::size_t flushes = run(counting, {}, os::FaultyCall::kFlush, result);
        if (kind == os::FaultyCall::kFlush) {
            return flushes - 2;
        }
        os::MemoryFileSystem stopped;
        return run(stopped, stopAt(os::FaultyCall::kFlush, flushes - 2), kind, result);
    }

    static Configure stopAt(os::FaultyCall kind, std::size_t number, std::size_t landed = 0) {
        return [=](os::FaultyFileSystem& faulty) { faulty.stopAt(kind, number, landed); };
    }

    // A new engine reads the file first as a reader, then as a writer (which repairs).
    // Returns true when the file shows the state after the change.
    bool verify(os::MemoryFileSystem& fs, const std::string& where) {
        std::optional<Model> seen;
        for (os::OpenMode mode : {readOnlyShared(), denyWrite()}) {
            PhysicalFileRegistry registry(fs);
            PhysicalFile* file = nullptr;
            const Status s = registry.acquire(kPath, mode, false, file);
            if (!s.ok()) {
                ADD_FAILURE() << where << ": " << s.error << "/" << s.status;
                return false;
            }
            if (mode.writable()) {
                // The first modifying operation repairs an interrupted commit.
                EXPECT_TRUE(file->beginOperation(true).ok()) << where;
                EXPECT_TRUE(file->refresh().ok()) << where;
                EXPECT_TRUE(file->endOperation().ok()) << where;
                EXPECT_FALSE(file->header().logPending()) << where;
            }
            const Model model = readAll(*file);
            const bool known = model == before_ || model == after_;
            EXPECT_TRUE(known) << where << ": a mix of states (" << model.size() << " entries)";
            if (seen) {
                EXPECT_TRUE(model == *seen)
                    << where << ": the writer sees another state than the reader";
            }
            seen = model;
            const CheckReport report = checkFile(*file);
            for (const std::string& problem : report.problems) {
                ADD_FAILURE() << where << ": " << problem;
            }
            (void)registry.release(file);
        }
        return seen && *seen == after_;
    }

    const Model& before() const { return before_; }
    const Model& after() const { return after_; }
    const Scenario& scenario() const { return scenario_; }

private:
    const Scenario& scenario_;
    std::vector<std::uint8_t> initial_;
    Model before_;
    Model after_;
};

class CrashMatrixTest : public ::testing::TestWithParam<std::size_t> {
protected:
    Scenario scenario = scenarios()[GetParam()];
};

// A stop up to the commit point reports a failure; a stop in phase 2 reports success, as the
// changes are durable by then, and the file then shows the state after.
TEST_P(CrashMatrixTest, StopAtEveryWriteAndFlushShowsTheStateBeforeOrAfter) {
    CrashMatrix matrix(scenario);
    for (os::FaultyCall kind : {os::FaultyCall::kWrite, os::FaultyCall::kFlush}) {
        const std::size_t phaseOne = matrix.phaseOneCalls(kind);
        Status result;
        std::size_t total = 0;
        {
            os::MemoryFileSystem fs;
            total = matrix.run(fs, {}, kind, result);
            ASSERT_TRUE(result.ok());
            fs.crash();
            PhysicalFileRegistry registry(fs);
            PhysicalFile* file = nullptr;
            ASSERT_TRUE(registry.acquire(kPath, denyWrite(), false, file).ok());
            EXPECT_EQ(readAll(*file), matrix.after()) << "a finished commit is durable";
        }
        ASSERT_GE(total, 4u);
        std::size_t afters = 0;
        for (std::size_t n = 1; n <= total; ++n) {
            const std::string where = scenario.name +
                                      (kind == os::FaultyCall::kWrite ? ", write " : ", flush ") +
                                      std::to_string(n);
            os::MemoryFileSystem fs;
            (void)matrix.run(fs, CrashMatrix::stopAt(kind, n), kind, result);
            const bool phaseTwo = n > phaseOne;
            EXPECT_EQ(result.ok(), phaseTwo) << where;
            fs.crash();
            const bool after = matrix.verify(fs, where);
            EXPECT_TRUE(after || !phaseTwo) << where << ": reported done, but not durable";
            afters += after ? 1 : 0;
        }
        // Stops after the log is pointed at (the last flushes and phase 2) roll forward; the
        // early ones leave the old state.
        EXPECT_GT(afters, 0u);
        EXPECT_LT(afters, total);
    }
}

TEST_P(CrashMatrixTest, TornWritesShowTheStateBeforeOrAfter) {
    CrashMatrix matrix(scenario);
    Status result;
    os::MemoryFileSystem counting;
    const std::size_t writes = matrix.run(counting, {}, os::FaultyCall::kWrite, result);
    for (std::size_t n = 1; n <= writes; ++n) {
        for (std::size_t landed : {std::size_t{64}, std::size_t{256}}) {
            os::MemoryFileSystem fs;
            (void)matrix.run(fs, CrashMatrix::stopAt(os::FaultyCall::kWrite, n, landed),
                             os::FaultyCall::kWrite, result);
            // The process died after the torn write; the OS kept what it was given.
            fs.crashWithSurvivors([](std::size_t) { return true; });
            matrix.verify(fs, scenario.name + ", write " + std::to_string(n) + " torn at " +
                                  std::to_string(landed));
        }
    }
}

TEST_P(CrashMatrixTest, PowerLossKeepsAnySubsetOfUnflushedWrites) {
    CrashMatrix matrix(scenario);
    Status result;
    os::MemoryFileSystem counting;
    const std::size_t flushes = matrix.run(counting, {}, os::FaultyCall::kFlush, result);
    ASSERT_GE(flushes, 4u);
    std::mt19937 random(99);
    for (std::size_t n = 1; n <= flushes; ++n) {
        // How many writes are pending when the power goes at flush n.
        std::size_t pending = 0;
        {
            os::MemoryFileSystem fs;
            (void)matrix.run(fs, CrashMatrix::stopAt(os::FaultyCall::kFlush, n),
                             os::FaultyCall::kFlush, result);
            pending = fs.pendingOperations().size();
        }
        const bool everySubset = pending <= 8;
        const std::size_t runs = everySubset ? (std::size_t{1} << pending) : 48;
        for (std::size_t r = 0; r < runs; ++r) {
            std::vector<bool> lands(pending);
            for (std::size_t i = 0; i < pending; ++i) {
                lands[i] = everySubset ? ((r >> i) & 1) != 0 : (random() & 1) != 0;
            }
            os::MemoryFileSystem fs;
            (void)matrix.run(fs, CrashMatrix::stopAt(os::FaultyCall::kFlush, n),
                             os::FaultyCall::kFlush, result);
            fs.crashWithSurvivors([&](std::size_t i) { return i < lands.size() && lands[i]; });
            matrix.verify(fs, scenario.name + ", power lost at flush " + std::to_string(n) +
                                  ", subset " + std::to_string(r));
        }
    }
}

// A failed write of phase 1 keeps the state before and reports the error; one of phase 2 comes
// after the commit point and reports success, and the open file then reads the state after.
TEST_P(CrashMatrixTest, AFailedWriteKeepsThePreviousStateAndReportsTheError) {
    CrashMatrix matrix(scenario);
    Status result;
    os::MemoryFileSystem counting;
    const std::size_t writes = matrix.run(counting, {}, os::FaultyCall::kWrite, result);
    const std::size_t phase1Writes = matrix.phaseOneCalls(os::FaultyCall::kWrite);
    constexpr int kDiskFull = 28;
    for (std::size_t n = 1; n <= writes; ++n) {
        for (bool cutShort : {false, true}) {
            const std::string where = scenario.name + ", write " + std::to_string(n) +
                                      (cutShort ? " cut short" : " failing");
            os::MemoryFileSystem fs;
            auto configure = [&](os::FaultyFileSystem& faulty) {
                if (cutShort) {
                    faulty.shortWrite(n, 64);
                } else {
                    faulty.failFrom(os::FaultyCall::kWrite, n, kDiskFull);
                }
            };
            (void)matrix.run(
                fs, configure, os::FaultyCall::kWrite, result,
                [&](PhysicalFile& file, os::FaultyFileSystem& faulty) {
                    const int expected = n > phase1Writes ? 0
                                         : cutShort       ? error::kAccessDenied
                                                          : kDiskFull;
                    EXPECT_EQ(result.error, expected) << where;
                    EXPECT_NE(file.writeError(), 0) << where;
                    faulty.clearFaults(); // the disk has room again
                    EXPECT_EQ(readAll(file), n <= phase1Writes ? matrix.before() : matrix.after())
                        << where;
                });
            // The engine went away normally; a new one finds a sound file.
            if (n <= phase1Writes) {
                PhysicalFileRegistry registry(fs);
                PhysicalFile* file = nullptr;
                ASSERT_TRUE(registry.acquire(kPath, denyWrite(), false, file).ok());
                EXPECT_EQ(readAll(*file), matrix.before()) << where;
            }
            const bool after = matrix.verify(fs, where);
            EXPECT_TRUE(after || n <= phase1Writes) << where << ": reported done, but not durable";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commits, CrashMatrixTest,
                         ::testing::Range(std::size_t{0}, scenarios().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             std::string name = scenarios()[param.param].name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
} // namespace shv::storage
