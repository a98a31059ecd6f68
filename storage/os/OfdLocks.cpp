/*
 * Takes, probes and releases byte-range locks with fcntl, each request going through control(),
 * which repeats calls interrupted by a signal. On a writable descriptor an exclusive lock is one
 * request; on a read-only one it is a shared lock followed by a probe for other holders, undone
 * when the probe fails or finds one.
 */
#include "storage/os/OfdLocks.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace shv::storage::os::ofd {

static_assert(sizeof(off_t) == 8, "lock offsets above 2^32 need a 64-bit off_t");

namespace {

// fcntl takes a length of 0 as everything from the offset on, so a bounded range needs at least 1.
struct flock describe(short type, std::uint64_t offset, std::uint64_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    lock.l_pid = 0; // required by the F_OFD_* commands
    return lock;
}

int control(int fd, int command, struct flock& lock) {
    while (::fcntl(fd, command, &lock) == -1) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

void pauseBriefly() {
    // Seeding from clock and process id, per thread, makes it unlikely that rivals pause equally
    // long and collide again.
    thread_local std::minstd_rand random{static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid())};
    std::uniform_int_distribution<int> micros(50, 1000);
    std::this_thread::sleep_for(std::chrono::microseconds(micros(random)));
}

} // namespace

int setLock(int fd, short type, std::uint64_t offset, std::uint64_t length, bool wait) {
    struct flock lock = describe(type, offset, length);
    int result = control(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, lock);
    // fcntl may report a conflict as either value; callers need to test for one only.
    return result == EACCES ? EAGAIN : result;
}

int unlock(int fd, std::uint64_t offset, std::uint64_t length) {
    struct flock lock = describe(F_UNLCK, offset, length);
    return control(fd, F_OFD_SETLK, lock);
}

int heldElsewhere(int fd, std::uint64_t offset, std::uint64_t length, bool& held) {
    struct flock lock = describe(F_WRLCK, offset, length);
    if (int result = control(fd, F_OFD_GETLK, lock)) {
        return result;
    }
    held = lock.l_type != F_UNLCK;
    return 0;
}

int lockExclusive(int fd, bool writable, std::uint64_t offset, std::uint64_t length) {
    if (writable) {
        return setLock(fd, F_WRLCK, offset, length, false);
    }
    if (int result = setLock(fd, F_RDLCK, offset, length, false)) {
        return result;
    }
    bool held = false;
    // The probe must follow the shared lock: the other way round, two read-only opens could both
    // find the range free and then both keep it.
    int result = heldElsewhere(fd, offset, length, held);
    if (result == 0 && !held) {
        return 0;
    }
    unlock(fd, offset, length);
    return result != 0 ? result : EAGAIN;
}

int lockAlone(int fd, bool writable, std::uint64_t offset) {
    if (writable) {
        return setLock(fd, F_WRLCK, offset, 1, true);
    }
    for (;;) {
        if (int result = setLock(fd, F_RDLCK, offset, 1, true)) {
            return result;
        }
        bool held = false;
        int result = heldElsewhere(fd, offset, 1, held);
        if (result != 0 || !held) {
            if (result != 0) {
                unlock(fd, offset, 1);
            }
            return result;
        }
        // Released before the pause, since two opens that both kept their shared locks would block
        // each other for ever.
        unlock(fd, offset, 1);
        pauseBriefly();
    }
}

} // namespace shv::storage::os::ofd
