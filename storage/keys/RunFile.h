#pragma once

#include "storage/Status.h"
#include "storage/keys/SortItem.h"
#include "storage/os/OsFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shv::storage {

// A temporary file holding one sorted run of build items, each stored as its key value length
// and record id (u32 little-endian each) followed by the key value bytes. It goes through the
// engine's file system layer like every other engine file, so that tests can make its calls
// fail. Reads and writes go through a buffer of the size given, allocated while the file is
// being written or read. The file is removed when the object is destroyed, whatever happened
// to it.
class RunFile {
public:
    RunFile() = default;
    RunFile(RunFile&& other) noexcept;
    RunFile& operator=(RunFile&& other) noexcept;
    RunFile(const RunFile&) = delete;
    RunFile& operator=(const RunFile&) = delete;
    ~RunFile();

    // Creates a new file with a name of its own in `directory`, open for writing.
    Status create(os::FileSystem& fileSystem, const std::filesystem::path& directory,
                  std::size_t bufferSize);
    Status write(std::span<const std::uint8_t> keyValue, std::uint32_t recordId);
    // Ends the writing and closes the file (a build can hold more runs than it may open
    // files); the run is complete on disk only when this succeeds.
    Status finishWriting();

    // Opens the run again and reads it from its start.
    Status openForReading(std::size_t bufferSize);
    // The next item, or `done` once the run is used up. A run shorter than what was written
    // is error 90.
    Status read(SortItem& item, bool& done);

    void remove();
    const std::string& path() const { return path_; }

private:
    Status writeOut();
    Status take(std::uint8_t* out, std::size_t count);
    void close();

    os::FileSystem* fileSystem_ = nullptr;
    std::string path_;
    std::unique_ptr<os::OsFile> file_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;         // writing: bytes waiting in the buffer; reading: bytes in it
    std::size_t position_ = 0;     // reading: the next byte of the buffer to give
    std::uint64_t fileOffset_ = 0; // where the next write or read of the file goes
    std::uint64_t length_ = 0;     // the bytes of the finished run
};

// Removes the run files in `directory` that processes which no longer exist left behind (a
// build that was killed), and nothing else: another live process's runs and files with other
// names stay. Returns how many went. Listing a directory is no call of the engine's file system
// layer (no engine file needs it), so this sweep asks the system directly.
std::size_t removeLeftoverRunFiles(const std::filesystem::path& directory);

// A name no other file of this kind, in this process or another, is using:
// "PREFIX" PID "-" TAG "-" N "SUFFIX". It starts with the number of the process that owns it,
// so that the files of a process that died can be told from those of a live one; the random
// tag of the process keeps it apart from an earlier process of the same number.
std::string processFileName(std::string_view prefix, std::string_view suffix);
// Removes the files named by processFileName with this prefix and suffix in `directory` that
// processes which no longer exist left behind, as removeLeftoverRunFiles does for the runs.
std::size_t removeLeftoverFiles(const std::filesystem::path& directory, std::string_view prefix,
                                std::string_view suffix);

// The error an I/O failure of a temporary file reports: 2 for a missing directory, 5 for a
// refused access, the system's own error number otherwise (disk full included), and 90 when the
// system gave none.
Status temporaryFileFailure(int systemError);

} // namespace shv::storage
