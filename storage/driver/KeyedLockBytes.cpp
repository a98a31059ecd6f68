/*
 * Takes, waits for and gives back one-byte locks on a table's file, while localLocks_ records the
 * bytes this driver holds, by physical file and id. waitForLockByte repeats takeLockByte until it
 * succeeds or has to give up, and dropLockByte undoes a successful take.
 */
#include "storage/driver/KeyedDriver.h"
#include "storage/tree/Locks.h"

#include <thread>

namespace shv::storage {

int KeyedDriver::takeLockByte(KeyedTable& table, std::uint32_t id, bool& heldHere) {
    heldHere = localLocks_.count({table.file, id}) != 0;
    if (heldHere) {
        return error::kAccessDenied;
    }
    const int e = table.file->handle().tryLock(locks::recordByte(id), 1);
    if (e == 0) {
        localLocks_.insert({table.file, id});
    }
    return e;
}

Status KeyedDriver::waitForLockByte(KeyedTable& table, std::uint32_t id, std::optional<int> seconds,
                                    std::chrono::milliseconds retry, int busy) {
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        bool heldHere = false;
        const int e = takeLockByte(table, id, heldHere);
        if (e == 0) {
            return Status::success();
        }
        // A byte this driver already holds ends the wait at once, even without a time limit.
        if (heldHere) {
            return Status::failure(busy);
        }
        if (e != error::kAccessDenied) {
            return Status::failure(e);
        }
        // Without seconds there is no time limit; with 0 the first refused try is the last.
        if (seconds &&
            std::chrono::steady_clock::now() - started >= std::chrono::seconds(*seconds)) {
            return Status::failure(busy);
        }
        std::this_thread::sleep_for(retry);
    }
}

void KeyedDriver::dropLockByte(KeyedTable& table, std::uint32_t id) {
    if (localLocks_.erase({table.file, id}) != 0) {
        (void)table.file->handle().unlock(locks::recordByte(id), 1);
    }
}

} // namespace shv::storage
