// Files left by another writer's interrupted commit: the old state at home, a log after the
// end holding the new state's pages (last page first) and its header. A complete log is rolled
// forward (a reader first sees the logged state through it); a log that ends short is rolled
// back to the state the header at offset 0 describes.
#include "PeopleFixture.h"

namespace shv::storage::interop {
namespace {

class CommitLogTest : public PeopleTest {
protected:
    HandTable before = people::table("PEOPLE", 3, 7, 30);
    HandTable after = before;
    HandLayout oldLayout, newLayout;

    void SetUp() override {
        // The new state: rows changed, removed and added, laid out in another tree shape
        // whose pages lie partly below and partly beyond the old end.
        after.rows.erase(std::next(after.rows.begin(), 4));
        after.rows.begin()->second = people::row({"Changed", 5, 5, 1});
        const std::uint32_t top = after.rows.rbegin()->first;
        for (std::uint32_t i = 1; i <= 25; ++i)
            after.rows[top + i] = people::row({"New" + std::to_string(i), 60, 1, 2});

        HandFileOptions o;
        o.shape = {{6}, {4}};
        o.placement.gapUnits = 1;
        o.lastIdentifier = largestIdentifier({&before});
        o.commitCounter = 40;
        oldLayout = layOut(before.entries(), o);
        o.shape = {{4, 7}, {3}};
        o.placement.gapUnits = 2;
        o.placement.order = Placement::Order::Reversed;
        o.lastIdentifier = largestIdentifier({&after});
        o.commitCounter = 41; // phase 1 counts once
        newLayout = layOut(after.entries(), o);
    }

    std::uint32_t headerLogStart(const Bytes& file) { return getLe32(file, 6); }
    std::uint32_t headerLogEnd(const Bytes& file) { return getLe32(file, 10); }
};

TEST_F(CommitLogTest, CompleteLogIsReadThroughThenRolledForward) {
    const Bytes file = pendingCommitFile(oldLayout, newLayout);
    ASSERT_NE(headerLogStart(file), headerLogEnd(file));
    std::size_t homeBeyondOldEnd = 0, logged = 0;
    for (const HandPage& page : newLayout.pages)
        (512 + static_cast<std::uint64_t>(page.number) * 256 >= oldLayout.logicalEnd()
             ? homeBeyondOldEnd
             : logged) += 1;
    EXPECT_GT(homeBeyondOldEnd, 0u);
    EXPECT_GT(logged, 0u);
    putFile("/log.shv", file);

    {
        // A reader sees the logged state and leaves the file alone.
        OpenTable t("log.shv\\!people", people::declaration());
        ASSERT_EQ(files().open(t.file, kReadOnly).error, 0);
        verifyPeople(t, after);
        ASSERT_EQ(files().close(t.file).error, 0);
        EXPECT_EQ(*fs.contents("/log.shv"), file);
    }
    restartSession();
    {
        // A writer copies the log home first, then works on the logged state.
        OpenTable t("log.shv\\!people", people::declaration());
        ASSERT_EQ(files().open(t.file, kReadWrite).error, 0);
        verifyPeople(t, after);
        changePeople(t, after);
        ASSERT_EQ(files().close(t.file).error, 0);
    }
    const Bytes repaired = *fs.contents("/log.shv");
    EXPECT_EQ(headerLogStart(repaired), headerLogEnd(repaired));
    restartSession();
    EXPECT_EQ(problems("/log.shv"), "");
    OpenTable t("log.shv\\!people", people::declaration());
    ASSERT_EQ(files().open(t.file, kReadOnly).error, 0);
    verifyPeople(t, after);
}

TEST_F(CommitLogTest, LogEndingShortIsRolledBack) {
    // Cut inside the logged header, the last item: its 512 bytes cannot be read in full.
    const Bytes file = pendingCommitFile(oldLayout, newLayout, 100);
    putFile("/short.shv", file);
    {
        OpenTable t("short.shv\\!people", people::declaration());
        ASSERT_EQ(files().open(t.file, kReadOnly).error, 0);
        verifyPeople(t, before);
        ASSERT_EQ(files().close(t.file).error, 0);
    }
    restartSession();
    {
        OpenTable t("short.shv\\!people", people::declaration());
        ASSERT_EQ(files().open(t.file, kReadWrite).error, 0);
        verifyPeople(t, before);
        changePeople(t, before);
        ASSERT_EQ(files().close(t.file).error, 0);
    }
    restartSession();
    EXPECT_EQ(problems("/short.shv"), "");
    OpenTable t("short.shv\\!people", people::declaration());
    ASSERT_EQ(files().open(t.file, kReadOnly).error, 0);
    verifyPeople(t, before);
}

} // namespace
} // namespace shv::storage::interop
