#pragma once

#include "storage/Status.h"
#include "storage/keys/SortItem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace shv::storage {

// A temporary file holding one sorted run of build items, each stored as its key value length
// and record id (u32 little-endian each) followed by the key value bytes. The file is removed
// when the object is destroyed, whatever happened to it.
class RunFile {
public:
    RunFile() = default;
    RunFile(RunFile&& other) noexcept;
    RunFile& operator=(RunFile&& other) noexcept;
    RunFile(const RunFile&) = delete;
    RunFile& operator=(const RunFile&) = delete;
    ~RunFile();

    // Creates a new file with a name of its own in `directory`, open for writing.
    Status create(const std::filesystem::path& directory, std::size_t bufferSize);
    Status write(std::span<const std::uint8_t> keyValue, std::uint32_t recordId);
    // Ends the writing; the file is complete on disk only when this succeeds.
    Status finishWriting();

    // Reads the run from its start.
    Status openForReading(std::size_t bufferSize);
    // The next item, or `done` once the run is used up.
    Status read(SortItem& item, bool& done);

    void remove();
    const std::filesystem::path& path() const { return path_; }

private:
    void closeStream();
    Status openStream(const char* mode, std::size_t bufferSize);

    std::filesystem::path path_;
    std::FILE* stream_ = nullptr;
};

// Removes the run files in `directory` that processes which no longer exist left behind (a
// build that was killed), and nothing else: another live process's runs and files with other
// names stay. Returns how many went.
std::size_t removeLeftoverRunFiles(const std::filesystem::path& directory);

// The error an I/O failure of a temporary file reports: 2 for a missing directory, 5 for a
// refused access, the system's own error number otherwise (disk full included), and 90 when the
// system gave none.
Status temporaryFileFailure(int systemError);

} // namespace shv::storage
