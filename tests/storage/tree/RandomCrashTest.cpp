// Many commits of random shapes, each interrupted at a random write or flush (or not at all),
// on one file that lives on across the crashes: after each crash the file shows the state
// before or after that commit, and stays sound.
#include "FileTestSupport.h"

#include <random>

namespace shv::storage {
namespace {

using namespace testing;

// Each round draws a set of changes, works out the state they should lead to, commits them through
// a fault layer and then reads the file without it. What is read becomes the model of the next
// round, so later commits build on whatever a crash left behind.
TEST(RandomCrashTest, EveryCrashLeavesOneOfTheTwoStates) {
    const std::string path = "/cat.shv";
    os::MemoryFileSystem fs;
    std::mt19937 random(4242);
    Model model;
    for (int round = 0; round < 400; ++round) {
        Model puts;
        std::vector<std::string> deletes;
        const int count = static_cast<int>(random() % 120) + 1;
        for (int i = 0; i < count; ++i) {
            const std::string key = numberedKey(static_cast<int>(random() % 900));
            if (random() % 3 == 0) {
                // Keeps puts and deletes apart, so the expected state does not depend on which is
                // applied first.
                if (model.count(key) != 0 && puts.count(key) == 0 &&
                    std::find(deletes.begin(), deletes.end(), key) == deletes.end()) {
                    deletes.push_back(key);
                }
            } else if (std::find(deletes.begin(), deletes.end(), key) == deletes.end()) {
                // Lengths from tiny to several units, so that pages change zones.
                const std::size_t length = random() % 4 == 0 ? random() % 3000 : random() % 120;
                puts[key] = std::string(length, static_cast<char>('a' + random() % 26));
            }
        }
        Model after = model;
        for (const auto& [k, v] : puts) {
            after[k] = v;
        }
        for (const std::string& k : deletes) {
            after.erase(k);
        }

        os::FaultyFileSystem faulty(fs);
        const bool crash = random() % 4 != 0;
        {
            PhysicalFileRegistry registry(faulty);
            PhysicalFile* file = nullptr;
            ASSERT_TRUE(registry.acquire(path, denyWrite(), true, file).ok()) << round;
            // Opening the file makes calls of its own; counting from here makes the chosen stop
            // fall within the commit.
            faulty.resetCounters();
            if (crash) {
                const auto kind =
                    random() % 2 == 0 ? os::FaultyCall::kWrite : os::FaultyCall::kFlush;
                // A commit may need fewer writes than the number drawn; it then runs to its end
                // before the crash, which must show the new state or the old one like the rest.
                const std::size_t limit = kind == os::FaultyCall::kWrite ? 40 : 4;
                faulty.stopAt(kind, random() % limit + 1, random() % 2 == 0 ? 0 : 64);
            }
            (void)applyChanges(*file, puts, deletes);
            // After a stop the file is not released, as a process that dies would not close it
            // either.
            if (!crash) {
                ASSERT_TRUE(registry.release(file).ok());
            }
        }
        if (crash) {
            if (random() % 2 == 0) {
                fs.crash();
            } else {
                // A generator of its own, seeded by the round: however many writes are asked
                // about, the main sequence goes on unchanged.
                std::mt19937 lands(static_cast<unsigned>(round));
                fs.crashWithSurvivors([&](std::size_t) { return lands() % 2 == 0; });
            }
        }
        PhysicalFileRegistry registry(fs);
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(registry.acquire(path, denyWrite(), false, file).ok()) << round;
        ASSERT_TRUE(file->beginOperation(true).ok());
        ASSERT_TRUE(file->refresh().ok()) << round;
        ASSERT_TRUE(file->endOperation().ok());
        const Model seen = readAll(*file);
        ASSERT_TRUE(seen == model || seen == after) << "round " << round << ": a mix of states";
        if (!crash) {
            // Without a crash the old state is not accepted.
            ASSERT_EQ(seen, after) << round;
        }
        model = seen;
        const CheckReport report = checkFile(*file);
        for (const std::string& problem : report.problems) {
            ADD_FAILURE() << "round " << round << ": " << problem;
        }
        // ADD_FAILURE does not end the test, and further rounds on a damaged file would just
        // repeat the problem.
        if (!report.ok()) {
            return;
        }
        ASSERT_TRUE(registry.release(file).ok());
    }
}

} // namespace
} // namespace shv::storage
