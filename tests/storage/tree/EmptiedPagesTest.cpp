#include "FileTestSupport.h"

#include <algorithm>
#include <random>
#include <string>

namespace shv::storage {
namespace {

using namespace testing;

// Deleting a run of entries that empties whole index pages: each emptied page leaves the tree
// with its separator, and freeing its zone slot moves another page (often its own parent,
// emptied next) into that slot. The tree must stay sound through every such move.
TEST(EmptiedPagesTest, DeletingRunsThatEmptyIndexPagesKeepsTheTreeSound) {
    os::MemoryFileSystem fs;
    PhysicalFileRegistry registry(fs);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire("/cat.shv", denyWrite(), true, file).ok());

    // Long keys make small pages on every level (more than 20 entries over 4096 bytes
    // splits), so a few thousand entries give a tree of three levels and more.
    const std::string padding(400, 'x');
    auto key = [&](int n) { return numberedKey(n) + padding; };
    Model model;
    for (int n = 0; n < 3000; ++n) {
        model[key(n)] = "v" + std::to_string(n);
    }
    ASSERT_TRUE(applyChanges(*file, model).ok());

    // Runs of every length from every place, each in one operation, the tree filled up again
    // in between.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const int first = std::uniform_int_distribution<int>(0, 2900)(random);
        const int last =
            std::min(3000, first + std::uniform_int_distribution<int>(50, 900)(random));
        std::vector<std::string> deletes;
        for (int n = first; n < last; ++n) {
            deletes.push_back(key(n));
            model.erase(key(n));
        }
        const Status s = applyChanges(*file, {}, deletes);
        ASSERT_TRUE(s.ok()) << round << ": " << s.error << "/" << s.status;
        EXPECT_EQ(readAll(*file), model) << round;
        expectSoundFile(*file);
        Model refill;
        for (int n = first; n < last; ++n) {
            refill[key(n)] = "w" + std::to_string(n);
        }
        ASSERT_TRUE(applyChanges(*file, refill).ok()) << round;
        model.insert(refill.begin(), refill.end());
    }
}

} // namespace
} // namespace shv::storage
