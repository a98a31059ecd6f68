#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shv::catalogue {

// The few file-system calls the settings file needs. Every call returns 0 or an errno value.
// Tests substitute an implementation that fails at a chosen call, to show that a failed write
// never damages the settings file already on disk.
//
// It is not the engine's storage/os layer on purpose: that layer opens files with sharing modes
// and byte-range locks and reads and writes at offsets in whole 64-byte pieces, while the
// settings file is read whole, replaced in one step through a new file and a rename (with the
// folder made durable), keeps its permission bits and follows symbolic links. Those calls have
// no place in the engine's interface, so the settings file keeps this small one of its own.
class SettingsFileSystem {
public:
    virtual ~SettingsFileSystem() = default;

    // Reads a whole regular file of at most `limit` bytes and gives its permission bits.
    // ENOENT when it does not exist, EISDIR for a folder, EINVAL for anything else that is not
    // a regular file, EFBIG when it is larger than `limit`.
    virtual int readFile(const std::string& path, std::size_t limit, std::string& content,
                         unsigned& mode) = 0;
    // The names of the entries of a folder.
    virtual int listDirectory(const std::string& path, std::vector<std::string>& names) = 0;
    // Creates the folder and its missing parents; succeeds when it already exists.
    virtual int createDirectories(const std::string& path) = 0;
    // Creates a file that must not exist yet (EEXIST otherwise), writes `content`, flushes it to
    // the disk and closes it. `mode` sets its permission bits exactly; without it the process's
    // usual creation mask applies. A failure may leave a partial file behind.
    virtual int writeNewFile(const std::string& path, std::string_view content,
                             std::optional<unsigned> mode) = 0;
    // Whether this process may change the existing file in place (0, or EACCES, EROFS, ...).
    virtual int checkWritable(const std::string& path) = 0;
    // Replaces `to` by `from` in one step: a reader sees the old file or the new one.
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int remove(const std::string& path) = 0;
    // Makes a rename inside the folder durable.
    virtual int syncDirectory(const std::string& path) = 0;
    // The path a symbolic link finally leads to, or the path itself when it is no link; a
    // rewrite then replaces the linked file and keeps the link.
    virtual std::string finalPath(const std::string& path) = 0;
};

// The real file system of this machine.
SettingsFileSystem& realSettingsFileSystem();

} // namespace shv::catalogue
