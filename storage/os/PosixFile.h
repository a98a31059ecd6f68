#pragma once

#include "storage/os/FileMapping.h"
#include "storage/os/LockRanges.h"
#include "storage/os/OsFile.h"

namespace shv::storage::os {

// An open file of this machine's file system: one descriptor, one open file description, so
// its byte-range locks and its share-mode claim (ShareLocks.h) are its own and vanish when it
// is closed.
class PosixFile final : public OsFile {
public:
    PosixFile(int fd, bool writable);
    ~PosixFile() override;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    IoResult readAt(std::uint64_t offset, void* buffer, std::size_t length) override;
    bool mappedAt(std::uint64_t offset, std::size_t length, std::uint64_t limit,
                  std::span<const std::uint8_t>& bytes) override {
        return mapping_.bytesAt(offset, length, limit, bytes);
    }
    bool mappingIntact() override { return mapping_.intact(); }
    IoResult writeAt(std::uint64_t offset, const void* buffer, std::size_t length) override;
    IoResult writeGathered(std::uint64_t offset,
                           std::span<const std::span<const std::uint8_t>> pieces) override;
    int flush() override;
    int setLength(std::uint64_t length) override;
    int length(std::uint64_t& length) override;
    int tryLock(std::uint64_t offset, std::uint64_t length) override;
    int unlock(std::uint64_t offset, std::uint64_t length) override;

    int descriptor() const { return fd_; }

private:
    int fd_;
    bool writable_;
    LockRanges held_;
    FileMapping mapping_{fd_};
};

} // namespace shv::storage::os
