#include "storage/tree/Locks.h"

#include <gtest/gtest.h>

// A simulated process that stopped never lets go of a lock: waits end after a moment here.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    shv::storage::locks::setPatience(std::chrono::milliseconds(200));
    return RUN_ALL_TESTS();
}
