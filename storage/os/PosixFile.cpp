#include "storage/os/PosixFile.h"

#include "storage/Status.h"
#include "storage/os/ErrnoMapping.h"
#include "storage/os/FlushCount.h"
#include "storage/os/OfdLocks.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <limits>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace shv::storage::os {

namespace {

constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

// A transfer of `length` bytes at `offset` stays within what off_t can address.
bool fitsOffsets(std::uint64_t offset, std::size_t length) {
    return offset <= kMaxOffset && length <= kMaxOffset - offset;
}

int handleError(int errnoValue) {
    return errorFromErrno(errnoValue, ErrnoContext::kHandle);
}

} // namespace

PosixFile::PosixFile(int fd, bool writable) : fd_(fd), writable_(writable) {}

PosixFile::~PosixFile() {
    ::close(fd_);
}

IoResult PosixFile::readAt(std::uint64_t offset, void* buffer, std::size_t length) {
    if (!fitsOffsets(offset, length)) {
        return {kInvalidArgument, 0};
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        ssize_t moved =
            ::pread(fd_, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (moved < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {handleError(errno), done};
        }
        if (moved == 0) {
            break; // end of file: a short read, not an error
        }
        done += static_cast<std::size_t>(moved);
    }
    return {0, done};
}

IoResult PosixFile::writeAt(std::uint64_t offset, const void* buffer, std::size_t length) {
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(buffer), length);
    return writeGathered(offset, std::span<const std::span<const std::uint8_t>>(&bytes, 1));
}

// One pwritev per group of buffers the system takes at once; a short write goes on from where
// it stopped, and a write that makes no progress counts as a short write.
IoResult PosixFile::writeGathered(std::uint64_t offset,
                                  std::span<const std::span<const std::uint8_t>> pieces) {
    if (!writable_) {
        return {error::kAccessDenied, 0};
    }
    std::size_t length = 0;
    for (const std::span<const std::uint8_t> piece : pieces) {
        length += piece.size();
    }
    if (!fitsOffsets(offset, length)) {
        return {kInvalidArgument, 0};
    }
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    for (const std::span<const std::uint8_t> piece : pieces) {
        if (!piece.empty()) {
            // pwritev only reads through iov_base; the cast drops what the C interface lacks.
            vectors.push_back({const_cast<std::uint8_t*>(piece.data()), piece.size()});
        }
    }
    std::size_t done = 0;
    std::size_t next = 0; // the first vector not wholly written
    while (next < vectors.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(vectors.size() - next, IOV_MAX));
        const ssize_t moved =
            ::pwritev(fd_, vectors.data() + next, count, static_cast<off_t>(offset + done));
        if (moved < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {handleError(errno), done};
        }
        if (moved == 0) {
            return {error::kAccessDenied, done}; // no progress: counts as a short write
        }
        done += static_cast<std::size_t>(moved);
        for (auto left = static_cast<std::size_t>(moved); left > 0;) {
            iovec& vector = vectors[next];
            const std::size_t taken = std::min(left, vector.iov_len);
            vector.iov_base = static_cast<std::uint8_t*>(vector.iov_base) + taken;
            vector.iov_len -= taken;
            left -= taken;
            if (vector.iov_len == 0) {
                ++next;
            }
        }
    }
    return {0, done};
}

int PosixFile::flush() {
    // fdatasync is as safe here as fsync: it makes the written data durable together with
    // every piece of metadata needed to read that data back, and the file's length (grown by a
    // write or changed by setLength) is such metadata. What it leaves out is only what a
    // reader never needs, such as the modification time. The directory entry of a new file is
    // made durable by the file system's create, not here.
    countFlush();
    while (::fdatasync(fd_) != 0) {
        if (errno != EINTR) {
            return handleError(errno);
        }
    }
    return 0;
}

int PosixFile::setLength(std::uint64_t length) {
    if (!writable_) {
        return error::kAccessDenied;
    }
    if (length > kMaxOffset) {
        return kInvalidArgument;
    }
    mapping_.drop(); // mapped again, to the new length, when it is next used
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) {
            return handleError(errno);
        }
    }
    return 0;
}

int PosixFile::length(std::uint64_t& length) {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        return handleError(errno);
    }
    length = static_cast<std::uint64_t>(status.st_size);
    return 0;
}

int PosixFile::tryLock(std::uint64_t offset, std::uint64_t length) {
    const LockRange range{offset, length};
    if (int invalid = checkLockRange(range)) {
        return invalid;
    }
    if (held_.overlapsAny(range)) {
        return error::kAccessDenied;
    }
    int result = ofd::lockExclusive(fd_, writable_, offset, length);
    if (result == EAGAIN) {
        return error::kAccessDenied;
    }
    if (result != 0) {
        return handleError(result);
    }
    held_.add(range);
    return 0;
}

int PosixFile::unlock(std::uint64_t offset, std::uint64_t length) {
    const LockRange range{offset, length};
    if (!held_.contains(range)) {
        return error::kAccessDenied;
    }
    if (int result = ofd::unlock(fd_, offset, length)) {
        return handleError(result);
    }
    held_.erase(range);
    return 0;
}

} // namespace shv::storage::os
