/*
 * Makes and removes the benchmark's temporary folders, and copies, sizes and classifies folders. A
 * TempFolder has a directory while its path is not empty; create, move assignment and the
 * destructor all go through remove, which deletes it or, after keep, merely forgets it. The
 * copying and sizing functions take only the regular files directly inside a folder, not those in
 * subfolders.
 */
#include "bench/Folders.h"

#include <cstdlib>
#include <sys/vfs.h>
#include <system_error>
#include <utility>

namespace shv::bench {

namespace fs = std::filesystem;

// The source is left with an empty path, so its destructor's remove returns at once and the moved
// folder survives.
TempFolder::TempFolder(TempFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), kept_(other.kept_) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        // Must come before path_ is overwritten, or the folder held so far would stay on disk with
        // no owner.
        remove();
        path_ = std::exchange(other.path_, {});
        kept_ = other.kept_;
    }
    return *this;
}

bool TempFolder::create(const fs::path& parent, std::string_view label, std::string& error) {
    remove();
    std::string pattern = (parent / ("shv-bench-" + std::string(label) + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in the buffer itself, so pattern holds the real name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a folder in " + parent.string();
        return false;
    }
    path_ = pattern;
    kept_ = false;
    return true;
}

void TempFolder::remove() {
    if (path_.empty()) {
        return;
    }
    if (!kept_) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    path_.clear();
    kept_ = false;
}

bool copyFolderFiles(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code code;
    // Iterated with error codes throughout: nothing here throws.
    for (fs::directory_iterator it(from, code), end; !code && it != end; it.increment(code)) {
        if (!it->is_regular_file(code)) {
            continue;
        }
        fs::copy_file(it->path(), to / it->path().filename(), fs::copy_options::overwrite_existing,
                      code);
        if (code) {
            break;
        }
    }
    if (code) {
        error = "cannot copy " + from.string() + " to " + to.string() + ": " + code.message();
        return false;
    }
    return true;
}

bool memoryBacked(const fs::path& folder) {
    constexpr long kTmpfs = 0x01021994;
    constexpr long kRamfs = 0x858458f6;
    struct statfs system {};
    if (::statfs(folder.c_str(), &system) != 0) {
        return false;
    }
    const auto type = static_cast<long>(system.f_type);
    return type == kTmpfs || type == kRamfs;
}

std::uint64_t folderBytes(const fs::path& folder) {
    std::uint64_t bytes = 0;
    std::error_code code;
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        // A separate code lets a file that cannot be sized count as 0 without ending the loop.
        std::error_code sizeCode;
        if (it->is_regular_file(sizeCode)) {
            const auto size = it->file_size(sizeCode);
            if (!sizeCode) {
                bytes += size;
            }
        }
    }
    return bytes;
}

} // namespace shv::bench
