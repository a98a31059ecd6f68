#pragma once

#include <cstdint>

// Open-file-description byte-range locks (Linux F_OFD_*). Unlike classic POSIX record locks
// they belong to one open of a file, not to the process: two opens conflict even inside one
// process, closing another descriptor of the file drops nothing, and a lock lives until its
// open is closed. Every function returns 0 or an errno value.
namespace shv::storage::os::ofd {

// Sets a shared (F_RDLCK, needs a readable descriptor) or exclusive (F_WRLCK, needs a writable
// one) lock; without `wait` a conflict fails with EAGAIN.
int setLock(int fd, short type, std::uint64_t offset, std::uint64_t length, bool wait);
int unlock(int fd, std::uint64_t offset, std::uint64_t length);

// Whether another open holds a lock, shared or exclusive, on some byte of the range. The probe
// (F_OFD_GETLK with F_WRLCK) works on every descriptor, read-only ones included.
int heldElsewhere(int fd, std::uint64_t offset, std::uint64_t length, bool& held);

// An exclusive, non-waiting lock. A writable descriptor takes F_WRLCK. A read-only one can
// only hold F_RDLCK: it takes that and gives it up again (EAGAIN) when another open holds any
// byte of the range. The shared lock already stops every F_WRLCK taker, and the probe after
// it stops other read-only takers; two read-only takers racing for one range may both fail,
// never both succeed.
int lockExclusive(int fd, bool writable, std::uint64_t offset, std::uint64_t length);

// Waits until this open alone holds the lock on one byte: F_WRLCK with F_OFD_SETLKW on a
// writable descriptor; on a read-only one F_RDLCK with F_OFD_SETLKW (which still waits for
// an exclusive holder), given up and retried after a short random pause while another
// read-only open holds it too.
int lockAlone(int fd, bool writable, std::uint64_t offset);

} // namespace shv::storage::os::ofd
