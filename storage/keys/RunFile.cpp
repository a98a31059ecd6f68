#include "storage/keys/RunFile.h"

#include "storage/container/ByteOrder.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <limits>
#include <optional>
#include <random>
#include <signal.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace shv::storage {
namespace {

constexpr std::size_t kItemHeaderSize = 8;
constexpr int kNameAttempts = 100;

constexpr std::string_view kNamePrefix = "shv-sort-";
constexpr std::string_view kNameSuffix = ".run";

// A name no other sorter, in this process or another, is using. It starts with the number of
// the process that owns it, so that the files of a process that died (a build that was killed)
// can be told from those of a live one: "shv-sort-PID-TAG-N.run".
std::string uniqueName() {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t processTag = [] {
        std::random_device device;
        return (std::uint64_t{device()} << 32) ^ device();
    }();
    return std::string(kNamePrefix) + std::to_string(::getpid()) + "-" +
           std::to_string(processTag) + "-" + std::to_string(++counter) + std::string(kNameSuffix);
}

// The owner's process number in a run file's name; none for any other name.
std::optional<pid_t> ownerOf(std::string_view name) {
    if (!name.starts_with(kNamePrefix) || !name.ends_with(kNameSuffix)) {
        return std::nullopt;
    }
    name.remove_prefix(kNamePrefix.size());
    long long pid = 0;
    const auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (failed != std::errc{} || end == name.data() || *end != '-' || pid <= 0 ||
        pid > std::numeric_limits<pid_t>::max()) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

// Whether no process with this number exists (a process of another user still counts as
// alive).
bool processGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

std::size_t removeLeftoverRunFiles(const std::filesystem::path& directory) {
    std::size_t removed = 0;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(directory, failed), end; !failed && it != end;
         it.increment(failed)) {
        const std::string name = it->path().filename().string();
        const std::optional<pid_t> owner = ownerOf(name);
        if (!owner || *owner == ::getpid() || !processGone(*owner)) {
            continue;
        }
        std::error_code ignored;
        if (it->is_regular_file(ignored) && std::filesystem::remove(it->path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

Status temporaryFileFailure(int systemError) {
    switch (systemError) {
    case 0:
        return Status::failure(error::kFileSystemError);
    case ENOENT:
    case ENOTDIR:
        return Status::failure(error::kFileNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
        return Status::failure(error::kAccessDenied);
    default:
        return Status::failure(systemError);
    }
}

RunFile::RunFile(RunFile&& other) noexcept
    : path_(std::move(other.path_)), stream_(std::exchange(other.stream_, nullptr)) {
    other.path_.clear();
}

RunFile& RunFile::operator=(RunFile&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::move(other.path_);
        other.path_.clear();
        stream_ = std::exchange(other.stream_, nullptr);
    }
    return *this;
}

RunFile::~RunFile() {
    remove();
}

void RunFile::closeStream() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
}

void RunFile::remove() {
    closeStream();
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        path_.clear();
    }
}

Status RunFile::openStream(const char* mode, std::size_t bufferSize) {
    errno = 0;
    stream_ = std::fopen(path_.c_str(), mode);
    if (stream_ == nullptr) {
        return temporaryFileFailure(errno);
    }
    // stdio then allocates a buffer of that size itself.
    std::setvbuf(stream_, nullptr, _IOFBF, bufferSize);
    return Status::success();
}

Status RunFile::create(const std::filesystem::path& directory, std::size_t bufferSize) {
    remove();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        path_ = directory / uniqueName();
        // "x": fail rather than share a file that already exists.
        Status status = openStream("wbx", bufferSize);
        if (status) {
            return status;
        }
        path_.clear();
        if (status.error != EEXIST) {
            return status;
        }
    }
    return Status::failure(error::kFileSystemError);
}

Status RunFile::write(std::span<const std::uint8_t> keyValue, std::uint32_t recordId) {
    std::array<std::uint8_t, kItemHeaderSize> header{};
    byteorder::storeLe32(header, 0, static_cast<std::uint32_t>(keyValue.size()));
    byteorder::storeLe32(header, 4, recordId);
    errno = 0;
    if (std::fwrite(header.data(), 1, header.size(), stream_) != header.size() ||
        (!keyValue.empty() &&
         std::fwrite(keyValue.data(), 1, keyValue.size(), stream_) != keyValue.size())) {
        return temporaryFileFailure(errno);
    }
    return Status::success();
}

Status RunFile::finishWriting() {
    errno = 0;
    // A full disk often shows only when the buffer is written out.
    const bool failed = std::fflush(stream_) != 0 || std::ferror(stream_) != 0;
    const int systemError = errno;
    const bool closeFailed = std::fclose(stream_) != 0;
    stream_ = nullptr;
    if (failed || closeFailed) {
        return temporaryFileFailure(failed ? systemError : errno);
    }
    return Status::success();
}

Status RunFile::openForReading(std::size_t bufferSize) {
    closeStream();
    return openStream("rb", bufferSize);
}

Status RunFile::read(SortItem& item, bool& done) {
    std::array<std::uint8_t, kItemHeaderSize> header{};
    errno = 0;
    const std::size_t got = std::fread(header.data(), 1, header.size(), stream_);
    if (got == 0 && std::feof(stream_) != 0 && std::ferror(stream_) == 0) {
        done = true;
        return Status::success();
    }
    if (got != header.size()) {
        return temporaryFileFailure(errno);
    }
    const std::uint32_t length = byteorder::loadLe32(header, 0);
    item.recordId = byteorder::loadLe32(header, 4);
    item.keyValue.resize(length);
    if (length != 0 && std::fread(item.keyValue.data(), 1, length, stream_) != length) {
        return temporaryFileFailure(errno);
    }
    done = false;
    return Status::success();
}

} // namespace shv::storage
