#pragma once

#include "storage/os/LockRanges.h"
#include "storage/os/MemoryState.h"
#include "storage/os/OsFile.h"

#include <memory>

namespace shv::storage::os {

// An open file of a MemoryFileSystem. It keeps the file system's state alive, and is dead
// (every call fails with 5) once the file system crashed.
class MemoryFile final : public OsFile {
public:
    MemoryFile(std::shared_ptr<MemoryFileSystem::State> state, std::shared_ptr<MemoryInode> inode,
               std::uint64_t handle, bool writable);
    ~MemoryFile() override;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    IoResult readAt(std::uint64_t offset, void* buffer, std::size_t length) override;
    IoResult writeAt(std::uint64_t offset, const void* buffer, std::size_t length) override;
    int flush() override;
    int setLength(std::uint64_t length) override;
    int length(std::uint64_t& length) override;
    int tryLock(std::uint64_t offset, std::uint64_t length) override;
    int unlock(std::uint64_t offset, std::uint64_t length) override;

private:
    bool alive() const { return epoch_ == state_->epoch; }
    void record(MemoryPending operation);

    std::shared_ptr<MemoryFileSystem::State> state_;
    std::shared_ptr<MemoryInode> inode_;
    std::uint64_t handle_;
    std::uint64_t epoch_;
    bool writable_;
    LockRanges held_;
};

} // namespace shv::storage::os
