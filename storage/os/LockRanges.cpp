/*
 * Validates byte ranges and searches the list of held ones, by overlap for conflicts and by exact
 * equality for lookup and removal.
 */
#include "storage/os/LockRanges.h"

#include "storage/os/OsFile.h"

#include <algorithm>

namespace shv::storage::os {

int checkLockRange(const LockRange& range) {
    // Subtracting avoids overflow in offset + length; the offset test before it keeps the
    // subtraction from wrapping.
    if (range.length == 0 || range.offset >= kMaxLockEnd ||
        range.length > kMaxLockEnd - range.offset) {
        return kInvalidArgument;
    }
    return 0;
}

bool LockRanges::overlapsAny(const LockRange& range) const {
    return std::any_of(ranges_.begin(), ranges_.end(),
                       [&](const LockRange& held) { return held.overlaps(range); });
}

bool LockRanges::contains(const LockRange& range) const {
    return std::find(ranges_.begin(), ranges_.end(), range) != ranges_.end();
}

// Removes one entry at most; an unknown range changes nothing.
void LockRanges::erase(const LockRange& range) {
    auto found = std::find(ranges_.begin(), ranges_.end(), range);
    if (found != ranges_.end()) {
        ranges_.erase(found);
    }
}

} // namespace shv::storage::os
