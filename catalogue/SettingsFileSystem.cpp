/*
 * Performs the settings file's disk work with POSIX calls and std::filesystem, handing system
 * errors back as errno values. The class has no data members, so its calls share nothing but the
 * disk. Reading and writing each open a descriptor, do their work and close it on success and
 * failure alike, and the earliest error wins over a later one from close. Replacing a file durably
 * takes writeNewFile, then rename, then syncDirectory, because each step relies on the one before.
 */
#include "catalogue/SettingsFileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace shv::catalogue {

namespace {

namespace fs = std::filesystem;

int closeChecked(int fd) {
    // The descriptor is released even when close reports an error; never retry it.
    return ::close(fd) == 0 ? 0 : errno;
}

class RealSettingsFileSystem final : public SettingsFileSystem {
public:
    int readFile(const std::string& path, std::size_t limit, std::string& content,
                 unsigned& mode) override {
        content.clear();
        // O_NONBLOCK keeps a FIFO that happens to carry the name from blocking the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return errno;
        }
        // readOpenFile returns from many places, so the descriptor is closed here, once for all of
        // them.
        int result = readOpenFile(fd, limit, content, mode);
        const int closeResult = closeChecked(fd);
        if (result == 0) {
            result = closeResult;
        }
        // A failure halfway leaves bytes already appended; they are dropped so that a caller never
        // takes part of a file for the whole.
        if (result != 0) {
            content.clear();
        }
        return result;
    }

    int listDirectory(const std::string& path, std::vector<std::string>& names) override {
        names.clear();
        std::error_code error;
        fs::directory_iterator it(path, error);
        // The error is tested before the iterator, so a folder that cannot be opened skips the
        // loop. Names gathered before a later failure stay in the list, beside a nonzero result.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            names.push_back(it->path().filename().string());
        }
        return error.value();
    }

    int createDirectories(const std::string& path) override {
        std::error_code error;
        fs::create_directories(path, error);
        if (error) {
            return error.value();
        }
        // The path is checked once more, so success means a folder really stands there; a check
        // that itself fails also comes back as ENOTDIR.
        return fs::is_directory(path, error) ? 0 : ENOTDIR;
    }

    int writeNewFile(const std::string& path, std::string_view content,
                     std::optional<unsigned> mode) override {
        // O_EXCL refuses a name already taken, even by a symbolic link. The 0666 is narrowed by
        // the process mask: 022 gives 0644.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            return errno;
        }
        int result = 0;
        // The mask does not apply to fchmod, whereas 0664 passed to open under mask 022 would
        // become 0644. It runs before the first write, so the content never sits under other
        // permissions.
        if (mode && ::fchmod(fd, static_cast<mode_t>(*mode)) != 0) {
            result = errno;
        }
        std::size_t written = 0;
        // write may take less than it is offered: if 600 of 1000 bytes go out, the next round
        // sends 400 from offset 600.
        while (result == 0 && written < content.size()) {
            const ssize_t count = ::write(fd, content.data() + written, content.size() - written);
            if (count < 0) {
                // An interrupted call wrote nothing, so the same range is tried again; another
                // error sets result, which ends the loop.
                if (errno != EINTR) {
                    result = errno;
                }
                continue;
            }
            written += static_cast<std::size_t>(count);
        }
        // The data must reach the disk before a rename gives it the final name, or a crash could
        // leave that name on incomplete content.
        if (result == 0 && ::fsync(fd) != 0) {
            result = errno;
        }
        const int closeResult = closeChecked(fd);
        return result != 0 ? result : closeResult;
    }

    int checkWritable(const std::string& path) override {
        // Rename depends on the folder's permissions, not the file's, so a read-only file has to
        // be detected separately.
        return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
    }

    int rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    int syncDirectory(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return errno;
        }
        const int result = ::fsync(fd) == 0 ? 0 : errno;
        const int closeResult = closeChecked(fd);
        return result != 0 ? result : closeResult;
    }

    std::string finalPath(const std::string& path) override {
        std::error_code error;
        // symlink_status looks at the link itself rather than its target; a path that does not
        // exist is no link and comes back unchanged.
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            return path;
        }
        // A dangling link names the file to create; weakly_canonical follows it as far as it goes.
        const fs::path target = fs::weakly_canonical(path, error);
        return error ? path : target.string();
    }

private:
    static int readOpenFile(int fd, std::size_t limit, std::string& content, unsigned& mode) {
        struct stat info {};
        // The checks use the open descriptor, so they describe the very file being read even if
        // the name is meanwhile given to another.
        if (::fstat(fd, &info) != 0) {
            return errno;
        }
        if (S_ISDIR(info.st_mode)) {
            return EISDIR;
        }
        if (!S_ISREG(info.st_mode)) {
            return EINVAL;
        }
        // Drops the file type and keeps the permission bits: 0100644 becomes 0644.
        mode = static_cast<unsigned>(info.st_mode & 07777);
        if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit) {
            return EFBIG;
        }
        // The size is only a hint: the file may grow while it is read, so the limit is
        // checked against what actually arrives.
        char buffer[16384];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            if (count == 0) {
                return 0;
            }
            // Tested before appending: with a limit of 20000, a first block of 16384 fits, but
            // 4000 more would make 20384 and gives EFBIG.
            if (content.size() + static_cast<std::size_t>(count) > limit) {
                return EFBIG;
            }
            content.append(buffer, static_cast<std::size_t>(count));
        }
    }
};

} // namespace

SettingsFileSystem& realSettingsFileSystem() {
    static RealSettingsFileSystem fileSystem;
    return fileSystem;
}

} // namespace shv::catalogue
