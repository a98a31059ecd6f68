#pragma once

#include "storage/os/OsFile.h"

namespace shv::storage::os {

// What one open of a file claims: the OS access it has and what it denies to every other open.
// Two opens of one file can coexist exactly when neither denies an access the other has.
struct ShareClaim {
    bool read = true; // every open can read: write-only opens get read-write OS access
    bool write = false;
    bool denyRead = false;
    bool denyWrite = false;

    bool conflictsWith(const ShareClaim& other) const {
        return (read && other.denyRead) || (write && other.denyWrite) || (denyRead && other.read) ||
               (denyWrite && other.write);
    }
    friend bool operator==(const ShareClaim&, const ShareClaim&) = default;
};

// The claim of an open in `mode`. Access 0 opens the OS file for reading, 1 and 2 for reading
// and writing. Deny write lets others read only, deny all lets nobody in, deny read lets others
// write only (no sharing at all for an open with create allowed), compatibility and deny none
// share both. Fails with kInvalidArgument for the undefined access value 3 and sharing values
// 0x50 to 0x70.
int shareClaimFor(OpenMode mode, bool createAllowed, ShareClaim& claim);

} // namespace shv::storage::os
