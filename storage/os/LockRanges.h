#pragma once

#include <cstdint>
#include <vector>

namespace shv::storage::os {

// One locked byte range [offset, offset + length).
struct LockRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    bool overlaps(const LockRange& other) const {
        return offset < other.offset + other.length && other.offset < offset + length;
    }
    friend bool operator==(const LockRange&, const LockRange&) = default;
};

// 0 when the range may be locked: at least one byte, ending at or below kMaxLockEnd; else
// kInvalidArgument.
int checkLockRange(const LockRange& range);

// The ranges one open holds. Locks are not re-entrant, and an unlock names a range exactly as
// it was locked, so the holder keeps its own list.
class LockRanges {
public:
    bool overlapsAny(const LockRange& range) const;
    bool contains(const LockRange& range) const;
    void add(const LockRange& range) { ranges_.push_back(range); }
    void erase(const LockRange& range);
    const std::vector<LockRange>& all() const { return ranges_; }
    void clear() { ranges_.clear(); }

private:
    std::vector<LockRange> ranges_;
};

} // namespace shv::storage::os
