#pragma once

#include "storage/os/OsFile.h"

namespace shv::storage::os {

// This machine's file system (POSIX calls, Linux open-file-description locks). Sharing
// between opens is emulated as described in ShareLocks.h; directory entries that create,
// openOrCreate, rename, copy and remove make or drop are flushed before they return (those of
// createScratch and removeScratch are not).
class PosixFileSystem final : public FileSystem {
public:
    int open(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) override;
    int create(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) override;
    int openOrCreate(const std::string& path, OpenMode mode,
                     std::unique_ptr<OsFile>& file) override;
    int remove(const std::string& path) override;
    int createScratch(const std::string& path, OpenMode mode,
                      std::unique_ptr<OsFile>& file) override;
    int removeScratch(const std::string& path) override;
    int rename(const std::string& from, const std::string& to) override;
    int copy(const std::string& from, const std::string& to) override;
    int replace(const std::string& from, const std::string& to) override;
    bool exists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::string fullPath(const std::string& path) override;
};

} // namespace shv::storage::os
