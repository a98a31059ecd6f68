/*
 * Turns share claims into one-byte locks on the file's own descriptor, so no separate table of
 * opens is kept. A caller holds a ShareGate across claimShare or fileIsOpen.
 */
#include "storage/os/ShareLocks.h"

#include "storage/Status.h"
#include "storage/os/OfdLocks.h"

#include <fcntl.h>

namespace shv::storage::os {

ShareGate::ShareGate(int fd, bool writable)
    : fd_(fd), error_(ofd::lockAlone(fd, writable, kGateByte)) {}

// Unlocks only a gate that was obtained; the descriptor must still be open here.
ShareGate::~ShareGate() {
    if (error_ == 0) {
        ofd::unlock(fd_, kGateByte, 1);
    }
}

namespace {

// A byte of the share region that one open probes or marks when `wanted`.
struct ShareByte {
    bool wanted;
    std::uint64_t byte;
};

} // namespace

int claimShare(int fd, const ShareClaim& claim) {
    // Probes mirror marks: a reader that denies writing probes kDenyReadByte and kCanWriteByte,
    // then marks kCanReadByte and kDenyWriteByte.
    const ShareByte probes[] = {{claim.read, kDenyReadByte},
                                {claim.write, kDenyWriteByte},
                                {claim.denyRead, kCanReadByte},
                                {claim.denyWrite, kCanWriteByte}};
    for (const ShareByte& probe : probes) {
        if (!probe.wanted) {
            continue;
        }
        bool held = false;
        if (int result = ofd::heldElsewhere(fd, probe.byte, 1, held)) {
            return result;
        }
        if (held) {
            return error::kAccessDenied;
        }
    }
    const ShareByte marks[] = {{claim.read, kCanReadByte},
                               {claim.write, kCanWriteByte},
                               {claim.denyRead, kDenyReadByte},
                               {claim.denyWrite, kDenyWriteByte}};
    for (const ShareByte& mark : marks) {
        if (!mark.wanted) {
            continue;
        }
        if (int result = ofd::setLock(fd, F_RDLCK, mark.byte, 1, false)) {
            // Four bytes from kCanReadByte cover every mark but stop short of kGateByte, so the
            // gate stays held.
            ofd::unlock(fd, kCanReadByte, 4);
            return result;
        }
    }
    return 0;
}

// One byte suffices only while every claim sets `read`.
int fileIsOpen(int fd, bool& open) {
    return ofd::heldElsewhere(fd, kCanReadByte, 1, open);
}

} // namespace shv::storage::os
