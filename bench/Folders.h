#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace shv::bench {

// A folder of its own under the benchmark's work folder, removed with everything in it when the
// object goes, unless it is to be kept for a look afterwards.
class TempFolder {
public:
    TempFolder() = default;
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { remove(); }

    // Makes a new, empty folder named after `label` inside `parent`; false (error set) when
    // that fails.
    bool create(const std::filesystem::path& parent, std::string_view label, std::string& error);
    void remove();
    // Leaves the folder in place when the object goes.
    void keep() { kept_ = true; }

    const std::filesystem::path& path() const { return path_; }
    bool exists() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
    bool kept_ = false;
};

// Copies every file of one folder into another.
bool copyFolderFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string& error);
// True when the folder's files live in memory (tmpfs, ramfs): a flush there waits for no disk.
bool memoryBacked(const std::filesystem::path& folder);
// The bytes of every file in a folder (a store may keep more than one file).
std::uint64_t folderBytes(const std::filesystem::path& folder);

} // namespace shv::bench
