/*
 * Checks the rules for a file's states and lock levels in two ways. The table tests ask stateAfter
 * and lockStepAllowed about each combination of the values listed below and compare the answers
 * with lists written out by hand. The parameterized tests drive a PhysicalFile through its public
 * calls in an in-memory file system: one follows state and locks through an operation, a two-phase
 * commit and a transaction, the other makes a call the state refuses. That second test then
 * reopens the file through a new registry, so what it reads comes from the file system and not
 * from the damaged object.
 */
#include "storage/tree/FileState.h"

#include "FileTestSupport.h"
#include "storage/tree/TreeStatus.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shv::storage {
namespace {

using namespace testing;

// The table tests loop over these three arrays, so a new state, step or lock level goes untried
// until it is added here by hand.
constexpr FileState kStates[] = {FileState::kIdle, FileState::kReading, FileState::kWriting,
                                 FileState::kListed, FileState::kPhase1Done};
constexpr FileStep kSteps[] = {
    FileStep::kBeginReading, FileStep::kBeginWriting, FileStep::kEnd,    FileStep::kEndListed,
    FileStep::kPhase1,       FileStep::kLeavePhase1,  FileStep::kAbandon};
constexpr LockLevel kLevels[] = {LockLevel::kNone, LockLevel::kReaderSlot, LockLevel::kWriter,
                                 LockLevel::kAllReaders};

// One permitted transition. A pair of state and step without a row must be refused: of the 5 * 7 =
// 35 pairs 22 have a row, which leaves 13 refusals to check.
struct AllowedStep {
    FileState from;
    FileStep step;
    FileState to;
};

// What a physical file may do, written out once more: a change of the table in FileState.cpp
// must be a change of this list too.
const std::vector<AllowedStep> kAllowedSteps = {
    {FileState::kIdle, FileStep::kBeginReading, FileState::kReading},
    {FileState::kIdle, FileStep::kBeginWriting, FileState::kWriting},
    {FileState::kIdle, FileStep::kEnd, FileState::kIdle},
    {FileState::kIdle, FileStep::kAbandon, FileState::kIdle},
    {FileState::kReading, FileStep::kBeginReading, FileState::kReading},
    {FileState::kReading, FileStep::kBeginWriting, FileState::kWriting},
    {FileState::kReading, FileStep::kEnd, FileState::kIdle},
    {FileState::kReading, FileStep::kAbandon, FileState::kIdle},
    {FileState::kWriting, FileStep::kBeginReading, FileState::kWriting},
    {FileState::kWriting, FileStep::kBeginWriting, FileState::kWriting},
    {FileState::kWriting, FileStep::kEnd, FileState::kIdle},
    {FileState::kWriting, FileStep::kEndListed, FileState::kListed},
    {FileState::kWriting, FileStep::kPhase1, FileState::kPhase1Done},
    {FileState::kWriting, FileStep::kAbandon, FileState::kIdle},
    {FileState::kListed, FileStep::kBeginReading, FileState::kWriting},
    {FileState::kListed, FileStep::kBeginWriting, FileState::kWriting},
    {FileState::kListed, FileStep::kEnd, FileState::kIdle},
    {FileState::kListed, FileStep::kEndListed, FileState::kListed},
    {FileState::kListed, FileStep::kPhase1, FileState::kPhase1Done},
    {FileState::kListed, FileStep::kAbandon, FileState::kIdle},
    {FileState::kPhase1Done, FileStep::kLeavePhase1, FileState::kWriting},
    {FileState::kPhase1Done, FileStep::kAbandon, FileState::kIdle},
};

TEST(FileStateTable, EveryStepIsAllowedOrRefusedAsListed) {
    for (const FileState from : kStates) {
        for (const FileStep step : kSteps) {
            // Stays empty when no row matches, and empty means refused. For kIdle with kPhase1
            // there is no row, so stateAfter must return no state either.
            std::optional<FileState> expected;
            for (const AllowedStep& allowed : kAllowedSteps) {
                if (allowed.from == from && allowed.step == step) {
                    expected = allowed.to;
                }
            }
            const std::optional<FileState> got = stateAfter(from, step);
            EXPECT_EQ(got.has_value(), expected.has_value())
                << nameOf(step) << " from " << nameOf(from);
            // Both sides must hold a value before they are dereferenced. If just one does, the
            // check above has already reported it, and the loop goes on to the remaining pairs.
            if (got && expected) {
                EXPECT_EQ(nameOf(*got), nameOf(*expected))
                    << nameOf(step) << " from " << nameOf(from);
            }
        }
    }
}

// The lock changes one sharing mode permits, as pairs of from and to.
struct LockCase {
    const char* name;
    ShareMode share;
    std::vector<std::pair<LockLevel, LockLevel>> allowed; // besides staying at a level
};

// The gaps matter as much as the pairs. Shared mode has no direct change from kReaderSlot to
// kWriter, nor from kNone to kAllReaders, while deny write goes from kNone straight to
// kAllReaders. Exclusive lists nothing, so staying at a level is all it may do.
const LockCase kLockCases[] = {
    {"shared",
     ShareMode::kShared,
     {{LockLevel::kNone, LockLevel::kReaderSlot},
      {LockLevel::kReaderSlot, LockLevel::kNone},
      {LockLevel::kNone, LockLevel::kWriter},
      {LockLevel::kWriter, LockLevel::kNone},
      {LockLevel::kWriter, LockLevel::kAllReaders},
      {LockLevel::kAllReaders, LockLevel::kWriter},
      {LockLevel::kAllReaders, LockLevel::kNone}}},
    {"deny write",
     ShareMode::kDenyWrite,
     {{LockLevel::kNone, LockLevel::kAllReaders},
      {LockLevel::kAllReaders, LockLevel::kNone},
      {LockLevel::kNone, LockLevel::kWriter},
      {LockLevel::kWriter, LockLevel::kNone}}},
    {"exclusive", ShareMode::kExclusive, {}},
};

TEST(FileStateTable, LockLevelsChangeOnlyAsTheSharingModeAllows) {
    for (const LockCase& c : kLockCases) {
        for (const LockLevel from : kLevels) {
            for (const LockLevel to : kLevels) {
                // Staying at a level is expected to be allowed in each mode. Shared therefore
                // allows 4 + 7 = 11 of its 16 pairs, deny write 8 and exclusive 4.
                bool expected = from == to;
                for (const auto& [a, b] : c.allowed) {
                    expected = expected || (a == from && b == to);
                }
                EXPECT_EQ(lockStepAllowed(c.share, from, to), expected)
                    << c.name << ": " << nameOf(from) << " to " << nameOf(to);
            }
        }
        // What the operations and the commit take must be reachable from nothing and back.
        for (const LockLevel level : {operationLevel(c.share, false), operationLevel(c.share, true),
                                      commitLevel(c.share)}) {
            // A commit may start from the level of a writing operation instead of from nothing. In
            // shared mode kAllReaders passes only through this second half, by way of kWriter.
            EXPECT_TRUE(lockStepAllowed(c.share, LockLevel::kNone, level) ||
                        lockStepAllowed(c.share, operationLevel(c.share, true), level))
                << c.name << ": " << nameOf(level);
            // Giving back has no such detour: one step must lead from the level to kNone.
            EXPECT_TRUE(lockStepAllowed(c.share, level, LockLevel::kNone))
                << c.name << ": " << nameOf(level);
        }
    }
}

// A file driven through its public calls: the state and the locks after each one.
struct ModeCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    os::OpenMode mode;
    LockLevel reading;   // after the first page access of a reading operation
    LockLevel writing;   // after beginOperation(true)
    LockLevel committed; // after phase 1
};

class FileStateTest : public ::testing::TestWithParam<ModeCase> {
protected:
    // Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one. The caller has to check the pointer before using it.
    PhysicalFile* open(os::OpenMode mode) {
        PhysicalFile* file = nullptr;
        const Status s = registry.acquire(kPath, mode, true, file);
        EXPECT_TRUE(s.ok()) << statusText(s);
        return file;
    }

    static constexpr const char* kPath = "/cat.shv";
    // Must stay declared before the registry, which is built from it: members are constructed in
    // this order and destroyed in reverse, so the file system outlives the registry.
    os::MemoryFileSystem fs;
    PhysicalFileRegistry registry{fs};
};

TEST_P(FileStateTest, OperationsAndCommitsMoveStateAndLocksAsTheDiagramSays) {
    const ModeCase& c = GetParam();
    PhysicalFile* file = open(c.mode);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->state(), FileState::kIdle);
    EXPECT_EQ(file->lockLevel(), LockLevel::kNone) << "the open leaves its locks";

    ASSERT_TRUE(file->beginOperation(false).ok());
    EXPECT_EQ(file->state(), FileState::kReading);
    EXPECT_EQ(file->lockLevel(), LockLevel::kNone) << "locks come with the first page access";
    // The refresh is what takes the reading locks; beginOperation(false) alone has only changed
    // the state.
    ASSERT_TRUE(file->refresh().ok());
    EXPECT_EQ(file->lockLevel(), c.reading);
    // The reading operation is turned into a writing one without an endOperation in between, which
    // is the row from kReading to kWriting in the list above.
    ASSERT_TRUE(file->beginOperation(true).ok());
    EXPECT_EQ(file->state(), FileState::kWriting);
    EXPECT_EQ(file->lockLevel(), c.writing);
    ASSERT_TRUE(file->tree().put(entryOf("k", "v")).ok());
    ASSERT_TRUE(file->commitPhase1().ok());
    EXPECT_EQ(file->state(), FileState::kPhase1Done);
    EXPECT_EQ(file->lockLevel(), c.committed);
    // Phase 2 leads back to kWriting and not to kIdle: the operation is still open, and the locks
    // fall back to their level before the commit, in shared mode from kAllReaders to kWriter.
    ASSERT_TRUE(file->commitPhase2().ok());
    EXPECT_EQ(file->state(), FileState::kWriting);
    EXPECT_EQ(file->lockLevel(), c.writing);
    ASSERT_TRUE(file->endOperation().ok());
    EXPECT_EQ(file->state(), FileState::kIdle);
    EXPECT_EQ(file->lockLevel(), LockLevel::kNone);

    // A transaction: write mode and its locks stay between the operations.
    TransactionList& list = registry.transactions();
    // No beginOperation comes between this call and the put, although page access in kIdle is
    // refused, so logout itself has to leave the file ready for writing.
    ASSERT_TRUE(list.logout(*file).ok());
    ASSERT_TRUE(file->tree().put(entryOf("l", "w")).ok());
    ASSERT_TRUE(file->endOperation().ok());
    // For a file in the transaction list, endOperation closes the operation but leaves the commit
    // to list.commit() below.
    EXPECT_EQ(file->state(), FileState::kListed);
    EXPECT_FALSE(file->inOperation());
    EXPECT_EQ(file->lockLevel(), c.writing);
    ASSERT_TRUE(file->beginOperation(false).ok());
    EXPECT_EQ(file->state(), FileState::kWriting) << "a read inside a transaction stays writing";
    ASSERT_TRUE(file->endOperation().ok());
    ASSERT_TRUE(list.commit().ok());
    EXPECT_EQ(file->state(), FileState::kIdle);
    EXPECT_EQ(file->lockLevel(), LockLevel::kNone);
    // "k" was committed by the direct calls of the two phases and "l" by the list, so both ways
    // must have reached the tree.
    EXPECT_EQ(readAll(*file), (Model{{"k", "v"}, {"l", "w"}}));
    EXPECT_FALSE(file->damaged());
}

// Deny write holds no lock until phase 1 raises it to kAllReaders, and returns to kNone after
// phase 2. Exclusive stays at kNone throughout.
INSTANTIATE_TEST_SUITE_P(
    Modes, FileStateTest,
    ::testing::Values(ModeCase{"Shared", denyNone(), LockLevel::kReaderSlot, LockLevel::kWriter,
                               LockLevel::kAllReaders},
                      ModeCase{"DenyWrite", denyWrite(), LockLevel::kNone, LockLevel::kNone,
                               LockLevel::kAllReaders},
                      ModeCase{"Exclusive",
                               os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyAll),
                               LockLevel::kNone, LockLevel::kNone, LockLevel::kNone}),
    [](const ::testing::TestParamInfo<ModeCase>& testCase) {
        return std::string(testCase.param.name);
    });

// A call the state does not allow: error 90 with status 2301, the file damaged (every later
// call reports it, none crashes), its locks given back when it is closed, and the file on disk
// as the last commit left it (or complete, when phase 1 was done).
struct RefusedCase {
    const char* name;
    // The call comes after a finished phase 1 of the change "k" -> "new": its log is complete,
    // so the next open rolls that change forward.
    bool phase1First;
    // Returns the status of the refused call. A preparing step that fails returns its own status
    // instead, which then fails the comparison in the test.
    std::function<Status(PhysicalFile&)> call;
};

class RefusedStepTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedStepTest, DamagesTheFileAndLosesNothingCommitted) {
    const RefusedCase& c = GetParam();
    os::MemoryFileSystem fs;
    const Status refused = Status::corrupt(status::kStepNotAllowed);
    {
        // The scope ends this registry before the second one opens the file; only the file system
        // is shared by the two.
        PhysicalFileRegistry registry(fs);
        PhysicalFile* file = nullptr;
        ASSERT_TRUE(registry.acquire("/cat.shv", denyNone(), true, file).ok());
        // Commits "old" first, so there is a known state to fall back to when the refused call
        // comes without a phase 1.
        ASSERT_TRUE(applyChanges(*file, {{"k", "old"}}).ok());
        if (c.phase1First) {
            ASSERT_TRUE(file->beginOperation(true).ok());
            ASSERT_TRUE(file->tree().put(entryOf("k", "new")).ok());
            ASSERT_TRUE(file->commitPhase1().ok());
        }
        EXPECT_EQ(c.call(*file), refused);
        EXPECT_TRUE(file->damaged());
        EXPECT_EQ(file->damage(), refused);
        EXPECT_EQ(file->beginOperation(false), refused) << "later calls report the damage";
        EXPECT_EQ(file->refresh(), refused);
        EXPECT_EQ(file->commit(), refused);
        (void)file->endOperation();
        EXPECT_TRUE(registry.release(file).ok());
    }
    // Another process can take every lock: none was left behind.
    PhysicalFileRegistry registry(fs);
    PhysicalFile* file = nullptr;
    ASSERT_TRUE(registry.acquire("/cat.shv", denyNone(), false, file).ok());
    EXPECT_EQ(readAll(*file), (Model{{"k", c.phase1First ? "new" : "old"}}));
    // A whole modifying operation with its commit needs the writing and commit locks, so a lock
    // left behind would show here.
    ASSERT_TRUE(applyChanges(*file, {{"m", "more"}}).ok());
    expectSoundFile(*file);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RefusedStepTest,
    ::testing::Values(RefusedCase{"PageAccessWhileIdle", false,
                                  [](PhysicalFile& f) {
                                      // applyChanges has ended its operation, so this search meets
                                      // a file in kIdle.
                                      std::optional<Entry> found;
                                      return f.tree().find(bytesOf("k"), found);
                                  }},
                      RefusedCase{"BeginReadingInPhase1", true,
                                  [](PhysicalFile& f) { return f.beginOperation(false); }},
                      RefusedCase{"BeginWritingInPhase1", true,
                                  [](PhysicalFile& f) { return f.beginOperation(true); }},
                      RefusedCase{"EndOutsideATransactionInPhase1", true,
                                  [](PhysicalFile& f) { return f.endOperation(); }},
                      RefusedCase{"Phase1Twice", true,
                                  [](PhysicalFile& f) {
                                      // This put has to succeed after the finished phase 1; the
                                      // second commitPhase1 is the call to be refused. The
                                      // reopened file must hold "k" alone, so "x" may not survive.
                                      if (Status s = f.tree().put(entryOf("x", "y")); !s) {
                                          return s;
                                      }
                                      return f.commitPhase1();
                                  }}),
    [](const ::testing::TestParamInfo<RefusedCase>& testCase) {
        return std::string(testCase.param.name);
    });

} // namespace
} // namespace shv::storage
