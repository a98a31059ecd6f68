#pragma once

#include "storage/os/OsFile.h"

namespace shv::storage {

// How a physical file is shared between processes, set by the open mode of its first opener.
enum class ShareMode {
    kShared,    // deny none, compatibility: every operation locks and refreshes the header
    kDenyWrite, // this process is the only writer; others may read
    kExclusive, // deny all, deny read: no locks at all
};

inline ShareMode shareModeOf(os::OpenMode mode) {
    switch (mode.share()) {
    case os::OpenMode::kDenyWrite:
        return ShareMode::kDenyWrite;
    case os::OpenMode::kDenyAll:
    case os::OpenMode::kDenyRead:
        return ShareMode::kExclusive;
    default:
        return ShareMode::kShared;
    }
}

} // namespace shv::storage
