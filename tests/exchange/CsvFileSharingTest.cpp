#include "CsvFileFixture.h"

namespace shv::exchange::test {
namespace {

using CsvFileSharing = CsvFileFixture;

// Two programs with the same file open for shared use (40h): appends take the lock on the
// first byte, which LOCK can keep across them.
TEST_F(CsvFileSharing, AppendsWaitForNobodyButFailWhileAnotherHoldsTheLock) {
    putFile("");
    std::vector<std::uint8_t> otherRecord;
    auto first = declare();
    auto second = declare({}, mixedTable(), &otherRecord);
    ASSERT_TRUE(first->open(kReadWriteDenyNone).ok());
    ASSERT_TRUE(second->open(kReadWriteDenyNone).ok());

    ASSERT_TRUE(first->lock().ok());
    setMixed("first", 1);
    ASSERT_TRUE(first->append().ok()); // inside its own lock
    EXPECT_EQ(second->append().error, error::kAccessDenied);
    EXPECT_EQ(second->lock(0).error, error::kFileAlreadyLocked);
    ASSERT_TRUE(first->unlock().ok());

    ASSERT_TRUE(second->clear().ok());
    storage::writeString(otherRecord, 0, 10, "second");
    ASSERT_TRUE(second->append().ok());
    // The append let its lock go again.
    ASSERT_TRUE(first->lock(0).ok());
    ASSERT_TRUE(first->unlock().ok());
    // Without QUICKSCAN a shared open reads the size again and sees the other's record.
    ASSERT_TRUE(first->set().ok());
    ASSERT_TRUE(first->next().ok());
    ASSERT_TRUE(first->next().ok());
    EXPECT_EQ(text(), "second    ");
    ASSERT_TRUE(first->close().ok());
    ASSERT_TRUE(second->close().ok());
    EXPECT_EQ(contents(), "\"first\",1,0.00,0,\"\"\r\n\"second\",0,0.00,0,\"\"\r\n");
}

TEST_F(CsvFileSharing, LockRetriesOnceASecondForItsSecondsOrUntilItGetsTheLock) {
    putFile("");
    std::vector<std::uint8_t> otherRecord;
    auto holder = declare();
    auto waiter = declare({}, mixedTable(), &otherRecord);
    ASSERT_TRUE(holder->open(kReadWriteDenyNone).ok());
    ASSERT_TRUE(waiter->open(kReadWriteDenyNone).ok());
    ASSERT_TRUE(holder->lock().ok());

    int waits = 0;
    waiter->setLockWait([&] { ++waits; });
    EXPECT_EQ(waiter->lock(3).error, error::kFileAlreadyLocked);
    EXPECT_EQ(waits, 3);

    waits = 0;
    waiter->setLockWait([&] {
        if (++waits == 5) {
            EXPECT_TRUE(holder->unlock().ok());
        }
    });
    ASSERT_TRUE(waiter->lock().ok()); // no time limit: until the holder lets go
    EXPECT_EQ(waits, 5);
    EXPECT_EQ(holder->lock(0).error, error::kFileAlreadyLocked);

    // The lock count: a second LOCK needs a second UNLOCK.
    ASSERT_TRUE(waiter->lock().ok());
    ASSERT_TRUE(waiter->unlock().ok());
    EXPECT_EQ(holder->lock(0).error, error::kFileAlreadyLocked);
    ASSERT_TRUE(waiter->unlock().ok());
    ASSERT_TRUE(holder->lock(0).ok());
    ASSERT_TRUE(waiter->unlock().ok()); // nothing held: no error
}

TEST_F(CsvFileSharing, OtherOpenModesTakeNoLocksAndKeepTheirOwnSize) {
    putFile("");
    std::vector<std::uint8_t> otherRecord;
    auto compatible = declare();
    auto shared = declare({}, mixedTable(), &otherRecord);
    ASSERT_TRUE(compatible->open(OpenMode{0x02}).ok()); // compatibility: others may write
    ASSERT_TRUE(shared->open(kReadWriteDenyNone).ok());
    ASSERT_TRUE(compatible->lock().ok()); // counts only
    ASSERT_TRUE(shared->lock(0).ok());
    ASSERT_TRUE(shared->append().ok());
    ASSERT_TRUE(shared->unlock().ok());
    // The size is the driver's own count from OPEN: the other's record is not seen.
    ASSERT_TRUE(compatible->set().ok());
    EXPECT_EQ(compatible->next().error, error::kRecordNotAvailable);
    ASSERT_TRUE(compatible->close().ok());
    ASSERT_TRUE(compatible->open(OpenMode{0x02}).ok());
    ASSERT_TRUE(compatible->set().ok());
    EXPECT_TRUE(compatible->next().ok());
}

} // namespace
} // namespace shv::exchange::test
