#include "storage/tree/Locks.h"

#include "storage/Status.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace shv::storage::locks {

namespace {

// How long a lock is waited for before the wait is reported as error 5. Locks are held for
// one operation only, so a peer that keeps one this long has stopped.
std::atomic<std::int64_t> patienceMs{30000};
constexpr auto kPause = std::chrono::milliseconds(1);

} // namespace

void setPatience(std::chrono::milliseconds value) {
    patienceMs = value.count();
}
std::chrono::milliseconds patience() {
    return std::chrono::milliseconds(patienceMs.load());
}

int lockWaiting(os::OsFile& file, std::uint64_t offset, std::uint64_t length) {
    const auto deadline = std::chrono::steady_clock::now() + patience();
    for (;;) {
        const int result = file.tryLock(offset, length);
        if (result != error::kAccessDenied || std::chrono::steady_clock::now() > deadline) {
            return result;
        }
        std::this_thread::sleep_for(kPause);
    }
}

int lockReaderSlot(os::OsFile& file, std::uint32_t& slot) {
    const auto deadline = std::chrono::steady_clock::now() + patience();
    slot %= kReaderSlots;
    for (std::uint32_t tried = 1;; ++tried) {
        const int result = file.tryLock(readerByte(slot), 1);
        if (result != error::kAccessDenied) {
            return result;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return result;
        }
        slot = (slot + 1) % kReaderSlots;
        if (tried % kReaderSlots == 0) {
            // Every slot is taken (a writer is committing): wait a little before going round.
            std::this_thread::sleep_for(kPause);
        }
    }
}

} // namespace shv::storage::locks
