#include "storage/os/PosixFileSystem.h"

#include "storage/Status.h"
#include "storage/os/CopyContents.h"
#include "storage/os/ErrnoMapping.h"
#include "storage/os/FlushCount.h"
#include "storage/os/PosixFile.h"
#include "storage/os/ShareLocks.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace shv::storage::os {

namespace {

// kScratch creates like kEmpty but makes neither the file nor its directory entry durable.
enum class Creation { kNone, kIfMissing, kEmpty, kScratch };

// How often an open is retried when the path changed its file between the open and the gate.
constexpr int kReopenAttempts = 100;

int pathError(int errnoValue) {
    return errorFromErrno(errnoValue, ErrnoContext::kPath);
}

bool validPath(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

// Closes a descriptor when it goes out of scope unless released.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

int openDescriptor(const std::string& path, int flags) {
    for (;;) {
        int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd >= 0 || errno != EINTR) {
            return fd;
        }
    }
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The path still names the file open on `fd` (nobody renamed or removed it meanwhile).
bool stillNamed(const std::string& path, int fd) {
    struct stat named {};
    struct stat opened {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 &&
           sameFile(named, opened);
}

std::string directoryOf(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Makes the directory's entries (a file created, renamed or removed in it) durable.
int syncDirectory(const std::string& directory) {
    Descriptor fd(openDescriptor(directory, O_RDONLY | O_DIRECTORY));
    if (fd.get() < 0) {
        return pathError(errno);
    }
    countFlush();
    while (::fsync(fd.get()) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // File systems that cannot flush a directory keep their entries by other means.
        return errno == EINVAL ? 0 : pathError(errno);
    }
    return 0;
}

// The end of a rename or replace that gave `result`: its error in the layer's terms, or the
// entries of both folders made durable.
int endOfMove(int result, const std::string& from, const std::string& to) {
    if (result != 0) {
        return result == error::kAccessDenied ? result : pathError(result);
    }
    if (int synced = syncDirectory(directoryOf(to))) {
        return synced;
    }
    const std::string fromDirectory = directoryOf(from);
    return fromDirectory == directoryOf(to) ? 0 : syncDirectory(fromDirectory);
}

int syncDescriptor(int fd) {
    countFlush();
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            return errorFromErrno(errno, ErrnoContext::kHandle);
        }
    }
    return 0;
}

// Empties the file open on `fd`; a read-only descriptor cannot, so a second, writable open of
// the same file does it (closing that one drops none of the first one's locks).
int emptyFile(int fd, bool writable) {
    if (writable) {
        return ::ftruncate(fd, 0) == 0 ? 0 : errorFromErrno(errno, ErrnoContext::kHandle);
    }
    Descriptor writer(openDescriptor("/proc/self/fd/" + std::to_string(fd), O_WRONLY));
    if (writer.get() < 0) {
        return pathError(errno);
    }
    return ::ftruncate(writer.get(), 0) == 0 ? 0 : errorFromErrno(errno, ErrnoContext::kHandle);
}

// The descriptor was opened non-blocking (so that opening never waits); reads and writes block.
// Reads also leave the file's access time alone where the system allows it: a catalogue walk
// reads a page per call, and every such update of the access time is work in the kernel. Only
// the file's owner (or a privileged process) may ask for that; anyone else keeps the ordinary
// reads, and the open goes on exactly as it would without.
int makeBlockingWithoutAccessTimes(int fd) {
    const int statusFlags = ::fcntl(fd, F_GETFL);
    if (statusFlags == -1) {
        return errorFromErrno(errno, ErrnoContext::kHandle);
    }
    const int blocking = statusFlags & ~O_NONBLOCK;
#ifdef O_NOATIME
    if (::fcntl(fd, F_SETFL, blocking | O_NOATIME) == 0) {
        return 0;
    }
#endif
    if (::fcntl(fd, F_SETFL, blocking) == -1) {
        return errorFromErrno(errno, ErrnoContext::kHandle);
    }
    return 0;
}

int openFile(const std::string& path, OpenMode mode, Creation creation,
             std::unique_ptr<OsFile>& file) {
    if (!validPath(path)) {
        return error::kInvalidFilename;
    }
    ShareClaim claim;
    if (int invalid = shareClaimFor(mode, creation != Creation::kNone, claim)) {
        return invalid;
    }
    const bool writable = mode.writable();
    const int flags = (writable ? O_RDWR : O_RDONLY) | (creation != Creation::kNone ? O_CREAT : 0);
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;

    for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
        Descriptor fd(openDescriptor(path, flags));
        if (fd.get() < 0) {
            return pathError(errno);
        }
        struct stat status {};
        if (::fstat(fd.get(), &status) != 0) {
            return pathError(errno);
        }
        if (!S_ISREG(status.st_mode)) {
            return error::kAccessDenied; // a directory or device is no data file
        }
        {
            ShareGate gate(fd.get(), writable);
            if (gate.error() != 0) {
                return errorFromErrno(gate.error(), ErrnoContext::kHandle);
            }
            if (!stillNamed(path, fd.get())) {
                continue; // renamed or removed before the gate was ours: open the new one
            }
            if (int conflict = claimShare(fd.get(), claim)) {
                return conflict == error::kAccessDenied
                           ? conflict
                           : errorFromErrno(conflict, ErrnoContext::kHandle);
            }
        }
        const bool emptied = creation == Creation::kEmpty || creation == Creation::kScratch;
        const bool made = emptied || !existed;
        if (emptied && status.st_size > 0) {
            if (int result = emptyFile(fd.get(), writable)) {
                return result;
            }
        }
        if (creation != Creation::kNone && creation != Creation::kScratch && made) {
            if (int result = syncDescriptor(fd.get())) {
                return result;
            }
            if (int result = syncDirectory(directoryOf(path))) {
                return result;
            }
        }
        if (int result = makeBlockingWithoutAccessTimes(fd.get())) {
            return result;
        }
        file = std::make_unique<PosixFile>(fd.release(), writable);
        return 0;
    }
    return error::kAccessDenied; // the path keeps changing its file under us
}

// Runs `action` while no open of the file at `path` exists and none can start; fails with 5
// when the file is open anywhere. A file this process may not read cannot be probed (nor
// opened by anyone sharing our rights); the action then runs unguarded.
int whileNotOpen(const std::string& path, const std::function<int()>& action) {
    for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
        Descriptor fd(openDescriptor(path, O_RDONLY));
        if (fd.get() < 0) {
            return errno == EACCES ? action() : pathError(errno);
        }
        struct stat status {};
        if (::fstat(fd.get(), &status) != 0) {
            return pathError(errno);
        }
        if (!S_ISREG(status.st_mode)) {
            return error::kAccessDenied;
        }
        ShareGate gate(fd.get(), false);
        if (gate.error() != 0) {
            return errorFromErrno(gate.error(), ErrnoContext::kHandle);
        }
        if (!stillNamed(path, fd.get())) {
            continue;
        }
        bool open = false;
        if (int result = fileIsOpen(fd.get(), open)) {
            return errorFromErrno(result, ErrnoContext::kHandle);
        }
        return open ? error::kAccessDenied : action();
    }
    return error::kAccessDenied;
}

// rename(2) that never replaces an existing target.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // The file system cannot refuse atomically: check, then rename.
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

int PosixFileSystem::open(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) {
    return openFile(path, mode, Creation::kNone, file);
}

int PosixFileSystem::create(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) {
    return openFile(path, mode, Creation::kEmpty, file);
}

int PosixFileSystem::openOrCreate(const std::string& path, OpenMode mode,
                                  std::unique_ptr<OsFile>& file) {
    return openFile(path, mode, Creation::kIfMissing, file);
}

int PosixFileSystem::remove(const std::string& path) {
    if (int result = removeScratch(path)) {
        return result;
    }
    return syncDirectory(directoryOf(path));
}

int PosixFileSystem::createScratch(const std::string& path, OpenMode mode,
                                   std::unique_ptr<OsFile>& file) {
    return openFile(path, mode, Creation::kScratch, file);
}

int PosixFileSystem::removeScratch(const std::string& path) {
    if (!validPath(path)) {
        return error::kInvalidFilename;
    }
    int result = whileNotOpen(path, [&] { return ::unlink(path.c_str()) == 0 ? 0 : errno; });
    if (result != 0) {
        return result == error::kAccessDenied ? result : pathError(result);
    }
    return 0;
}

int PosixFileSystem::rename(const std::string& from, const std::string& to) {
    if (!validPath(from) || !validPath(to)) {
        return error::kInvalidFilename;
    }
    int result = whileNotOpen(from, [&] { return renameNoReplace(from, to); });
    if (result == EXDEV) {
        // Another file system: copy, then remove the original.
        if (exists(to)) {
            return EEXIST;
        }
        if (int copied = copy(from, to)) {
            return copied;
        }
        return remove(from);
    }
    return endOfMove(result, from, to);
}

int PosixFileSystem::replace(const std::string& from, const std::string& to) {
    if (!validPath(from) || !validPath(to)) {
        return error::kInvalidFilename;
    }
    int result = whileNotOpen(to, [&] {
        return whileNotOpen(from, [&] {
            struct stat replaced {};
            if (::stat(to.c_str(), &replaced) != 0) {
                return errno;
            }
            if (::chmod(from.c_str(), replaced.st_mode & 07777) != 0) {
                return errno;
            }
            return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
        });
    });
    return endOfMove(result, from, to);
}

int PosixFileSystem::copy(const std::string& from, const std::string& to) {
    if (!validPath(from) || !validPath(to)) {
        return error::kInvalidFilename;
    }
    struct stat source {};
    struct stat target {};
    if (::stat(from.c_str(), &source) == 0 && ::stat(to.c_str(), &target) == 0 &&
        sameFile(source, target)) {
        return 0; // a file copied onto itself is already there
    }
    return copyFile(*this, from, to);
}

bool PosixFileSystem::exists(const std::string& path) {
    struct stat status {};
    return validPath(path) && ::stat(path.c_str(), &status) == 0;
}

bool PosixFileSystem::isDirectory(const std::string& path) {
    struct stat status {};
    return validPath(path) && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string PosixFileSystem::fullPath(const std::string& path) {
    if (!validPath(path)) {
        return {};
    }
    std::error_code failure;
    std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    if (failure) {
        return {};
    }
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, failure);
    return failure ? absolute.lexically_normal().string() : canonical.string();
}

FileSystem& realFileSystem() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

} // namespace shv::storage::os
