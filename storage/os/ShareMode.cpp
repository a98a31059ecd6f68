/*
 * Turns an open mode into the OS access it claims and denies; `claim` is written only once both
 * the access and sharing values have been accepted.
 */
#include "storage/os/ShareMode.h"

namespace shv::storage::os {

int shareClaimFor(OpenMode mode, bool createAllowed, ShareClaim& claim) {
    if (mode.access() > OpenMode::kReadWrite) {
        return kInvalidArgument;
    }
    ShareClaim result;
    result.write = mode.writable();
    switch (mode.share()) {
    case OpenMode::kCompatibility:
    case OpenMode::kDenyNone:
        break;
    case OpenMode::kDenyWrite:
        result.denyWrite = true;
        break;
    case OpenMode::kDenyRead:
        result.denyRead = true;
        // With create allowed, this claim becomes the same as deny all.
        result.denyWrite = createAllowed;
        break;
    case OpenMode::kDenyAll:
        result.denyRead = true;
        result.denyWrite = true;
        break;
    default:
        return kInvalidArgument;
    }
    claim = result;
    return 0;
}

} // namespace shv::storage::os
