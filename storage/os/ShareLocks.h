#pragma once

#include "storage/os/OsFile.h"
#include "storage/os/ShareMode.h"

#include <cstdint>

// Share modes between opens of one file, built from open-file-description locks so that they
// exclude between processes and between separate opens inside one process.
//
// Five bytes far above anything the catalogue format locks (it stays below 2^33; kMaxLockEnd
// keeps callers below 2^62) carry the state of every open of a file:
//
//   kShareBase + 0  "I can read"     shared lock held by every open (all opens can read)
//   kShareBase + 1  "I can write"    shared lock held by every open with write access
//   kShareBase + 2  "I deny read"    shared lock held by opens whose sharing refuses readers
//   kShareBase + 3  "I deny write"   shared lock held by opens whose sharing refuses writers
//   kShareBase + 4  gate             held alone for the few calls of one check-and-claim
//
// Opening: take the gate, then probe (F_OFD_GETLK with F_WRLCK, which reports any lock another
// open holds and works on read-only descriptors) the bytes the new open conflicts with: "I
// deny read" when it reads, "I deny write" when it writes, "I can read" when it denies read,
// "I can write" when it denies write. Any holder means a sharing violation (error 5).
// Otherwise take shared locks on the bytes that describe the new open and release the gate.
// The claim lives as long as the open: closing the descriptor drops its locks, a crashed
// process's locks vanish with it.
//
// The gate makes check and claim one step, so two openers cannot both pass a check the other
// would fail. A writable open takes it exclusively with a waiting lock. A read-only
// descriptor cannot hold an exclusive lock; it takes the gate shared (that still waits for an
// exclusive holder) and backs off and retries while another read-only open holds it too.
//
// The claims are shared locks, so they never block each other; only probes see them. Any
// descriptor can hold them because every open is readable.
namespace shv::storage::os {

constexpr std::uint64_t kShareBase = kMaxLockEnd;
constexpr std::uint64_t kCanReadByte = kShareBase + 0;
constexpr std::uint64_t kCanWriteByte = kShareBase + 1;
constexpr std::uint64_t kDenyReadByte = kShareBase + 2;
constexpr std::uint64_t kDenyWriteByte = kShareBase + 3;
constexpr std::uint64_t kGateByte = kShareBase + 4;

// Holds the gate of one file for its lifetime (see above).
class ShareGate {
public:
    ShareGate(int fd, bool writable);
    ~ShareGate();
    ShareGate(const ShareGate&) = delete;
    ShareGate& operator=(const ShareGate&) = delete;

    // 0 when the gate is held, else the errno of the failed lock.
    int error() const { return error_; }

private:
    int fd_;
    int error_;
};

// With the gate held: fails with 5 (kAccessDenied) when another open's claim conflicts with
// `claim`, else takes the claim on `fd`. Other failures are errno values.
int claimShare(int fd, const ShareClaim& claim);

// With the gate held: sets `open` when any open of the file exists.
int fileIsOpen(int fd, bool& open);

} // namespace shv::storage::os
