/*
 * Reads, writes and locks through one open of an in-memory inode, each call under the mutex shared
 * with the file system and its other handles. A call first compares the epoch the handle was made
 * in with the current one and refuses when they differ. Writes and length changes go through
 * record(), which alters what readers see at once and queues the operation; flush() then copies
 * the whole visible image to the durable one and empties the queue.
 */
#include "storage/os/MemoryFile.h"

#include "storage/Status.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace shv::storage::os {

namespace {

constexpr std::uint64_t kMaxOffset =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// Tests offset + length <= kMaxOffset without forming the sum, which could wrap around: at offset
// 2^63 - 1 a length of 0 passes and a length of 1 fails.
bool fitsOffsets(std::uint64_t offset, std::uint64_t length) {
    return offset <= kMaxOffset && length <= kMaxOffset - offset;
}

} // namespace

// The epoch is read through the member state_, as the parameter has been moved from by then, so
// state_ must stay declared before epoch_. The mutex is not taken here because openFile already
// holds it.
MemoryFile::MemoryFile(std::shared_ptr<MemoryFileSystem::State> state,
                       std::shared_ptr<MemoryInode> inode, std::uint64_t handle, bool writable)
    : state_(std::move(state)), inode_(std::move(inode)), handle_(handle), epoch_(state_->epoch),
      writable_(writable) {}

MemoryFile::~MemoryFile() {
    std::lock_guard guard(state_->mutex);
    if (!alive()) {
        return; // the crash already dropped this open's claim and locks
    }
    inode_->opens.erase(handle_);
    std::erase_if(inode_->locks, [&](const auto& lock) { return lock.first == handle_; });
}

// Expects the mutex held and the operation checked against the size limit. The sequence counter is
// shared by all files, and apply must come before the push, which moves the bytes away.
void MemoryFile::record(MemoryPending operation) {
    operation.sequence = state_->nextSequence++;
    inode_->apply(operation, inode_->data);
    inode_->pending.push_back(std::move(operation));
}

IoResult MemoryFile::readAt(std::uint64_t offset, void* buffer, std::size_t length) {
    std::lock_guard guard(state_->mutex);
    if (!alive()) {
        return {error::kAccessDenied, 0};
    }
    if (!fitsOffsets(offset, length)) {
        return {kInvalidArgument, 0};
    }
    const std::vector<std::uint8_t>& data = inode_->data;
    if (offset >= data.size()) {
        return {0, 0};
    }
    // A read across the end is cut short, not refused: 10 bytes asked for at offset 95 of a
    // 100-byte file give 5.
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, data.size() - offset));
    if (count > 0) {
        std::memcpy(buffer, data.data() + offset, count);
    }
    return {0, count};
}

IoResult MemoryFile::writeAt(std::uint64_t offset, const void* buffer, std::size_t length) {
    std::lock_guard guard(state_->mutex);
    if (!alive() || !writable_) {
        return {error::kAccessDenied, 0};
    }
    if (!fitsOffsets(offset, length)) {
        return {kInvalidArgument, 0};
    }
    // The sum cannot wrap once fitsOffsets has passed.
    if (offset + length > MemoryFileSystem::kMaxFileSize) {
        return {EFBIG, 0};
    }
    if (length == 0) {
        return {0, 0};
    }
    MemoryPending operation;
    operation.offset = offset;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    operation.bytes.assign(bytes, bytes + length);
    record(std::move(operation));
    return {0, length};
}

int MemoryFile::flush() {
    std::lock_guard guard(state_->mutex);
    if (!alive()) {
        return error::kAccessDenied;
    }
    // Image and queue belong to the inode, so this also makes durable what other opens of the file
    // wrote.
    inode_->durable = inode_->data;
    inode_->pending.clear();
    return 0;
}

int MemoryFile::setLength(std::uint64_t length) {
    std::lock_guard guard(state_->mutex);
    if (!alive() || !writable_) {
        return error::kAccessDenied;
    }
    if (length > kMaxOffset) {
        return kInvalidArgument;
    }
    if (length > MemoryFileSystem::kMaxFileSize) {
        return EFBIG;
    }
    MemoryPending operation;
    operation.setsLength = true;
    operation.offset = length;
    record(std::move(operation));
    return 0;
}

int MemoryFile::length(std::uint64_t& length) {
    std::lock_guard guard(state_->mutex);
    if (!alive()) {
        return error::kAccessDenied;
    }
    length = inode_->data.size();
    return 0;
}

int MemoryFile::tryLock(std::uint64_t offset, std::uint64_t length) {
    std::lock_guard guard(state_->mutex);
    if (!alive()) {
        return error::kAccessDenied;
    }
    const LockRange range{offset, length};
    if (int invalid = checkLockRange(range)) {
        return invalid;
    }
    const bool taken = std::any_of(inode_->locks.begin(), inode_->locks.end(),
                                   [&](const auto& lock) { return lock.second.overlaps(range); });
    if (taken) {
        return error::kAccessDenied; // held by another open, or already by this one
    }
    // The range is kept twice: in the inode, where other opens run into it, and in held_, where
    // unlock() checks what this open holds.
    inode_->locks.emplace_back(handle_, range);
    held_.add(range);
    return 0;
}

int MemoryFile::unlock(std::uint64_t offset, std::uint64_t length) {
    std::lock_guard guard(state_->mutex);
    if (!alive()) {
        return error::kAccessDenied;
    }
    const LockRange range{offset, length};
    if (!held_.contains(range)) {
        return error::kAccessDenied;
    }
    held_.erase(range);
    std::erase_if(inode_->locks,
                  [&](const auto& lock) { return lock.first == handle_ && lock.second == range; });
    return 0;
}

} // namespace shv::storage::os
