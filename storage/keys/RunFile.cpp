/*
 * Stores sorted items in temporary files and reads them back through a buffer. A run goes through
 * create(), write() for each item, finishWriting(), openForReading() and read(); the length
 * recorded by finishWriting() is what later tells the end of the run from lost bytes. Each RunFile
 * owns its file by path and removes it on destruction. File names begin with the owner's process
 * number, which lets the sweep recognise and delete files whose process is gone.
 */
#include "storage/keys/RunFile.h"

#include "storage/container/ByteOrder.h"

#include <algorithm>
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

// The owner's process number in the name of a process's file; none for any other name.
std::optional<pid_t> ownerOf(std::string_view name, std::string_view prefix,
                             std::string_view suffix) {
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    long long pid = 0;
    const auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The number must be followed by a dash: "shv-sort-4711-88-3.run" gives 4711,
    // "shv-sort-4711.run" gives none. Zero and negative numbers are refused because kill() takes
    // them to mean groups of processes.
    if (failed != std::errc{} || end == name.data() || *end != '-' || pid <= 0 ||
        pid > std::numeric_limits<pid_t>::max()) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

// Whether no process with this number exists (a process of another user still counts as
// alive).
bool processGone(pid_t pid) {
    // Signal 0 delivers nothing and only checks the target; a process that may not be signalled
    // gives EPERM, not ESRCH.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

// The tag is drawn once per process and the atomic counter makes names differ between threads.
// ownerOf() relies on the process number coming right after the prefix with a dash behind it.
std::string processFileName(std::string_view prefix, std::string_view suffix) {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t processTag = [] {
        std::random_device device;
        return (std::uint64_t{device()} << 32) ^ device();
    }();
    return std::string(prefix) + std::to_string(::getpid()) + "-" + std::to_string(processTag) +
           "-" + std::to_string(++counter) + std::string(suffix);
}

std::size_t removeLeftoverRunFiles(const std::filesystem::path& directory) {
    return removeLeftoverFiles(directory, kNamePrefix, kNameSuffix);
}

std::size_t removeLeftoverFiles(const std::filesystem::path& directory, std::string_view prefix,
                                std::string_view suffix) {
    std::size_t removed = 0;
    std::error_code failed;
    // The error_code forms keep a missing or unreadable directory from throwing; the sweep just
    // ends with what it has removed so far.
    for (std::filesystem::directory_iterator it(directory, failed), end; !failed && it != end;
         it.increment(failed)) {
        const std::string name = it->path().filename().string();
        const std::optional<pid_t> owner = ownerOf(name, prefix, suffix);
        // Files of this very process are left alone, since another sorter in it may be using them.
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
    : fileSystem_(other.fileSystem_), path_(std::move(other.path_)), file_(std::move(other.file_)),
      buffer_(std::move(other.buffer_)), used_(std::exchange(other.used_, 0)),
      position_(std::exchange(other.position_, 0)),
      fileOffset_(std::exchange(other.fileOffset_, 0)), length_(std::exchange(other.length_, 0)) {
    // A moved-from string may keep its text, and the other object's destructor would then delete
    // the file that now belongs here.
    other.path_.clear();
}

RunFile& RunFile::operator=(RunFile&& other) noexcept {
    if (this != &other) {
        // The file held so far has to go first, while its path is still known.
        remove();
        fileSystem_ = other.fileSystem_;
        path_ = std::move(other.path_);
        other.path_.clear();
        file_ = std::move(other.file_);
        buffer_ = std::move(other.buffer_);
        used_ = std::exchange(other.used_, 0);
        position_ = std::exchange(other.position_, 0);
        fileOffset_ = std::exchange(other.fileOffset_, 0);
        length_ = std::exchange(other.length_, 0);
    }
    return *this;
}

RunFile::~RunFile() {
    remove();
}

// path_ and length_ stay, so a finished run can be opened again.
void RunFile::close() {
    file_.reset();
    std::vector<std::uint8_t>().swap(buffer_); // the buffer's memory goes back to the budget
    used_ = 0;
    position_ = 0;
}

void RunFile::remove() {
    close();
    // An empty path means no file is owned. This makes a second call harmless and covers a
    // default-constructed object, whose fileSystem_ is null.
    if (!path_.empty()) {
        // A run that cannot be removed is left to the sweep of the next build.
        (void)fileSystem_->removeScratch(path_);
        path_.clear();
    }
}

Status RunFile::create(os::FileSystem& fileSystem, const std::filesystem::path& directory,
                       std::size_t bufferSize) {
    remove();
    fileSystem_ = &fileSystem;
    constexpr os::OpenMode kMode =
        os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyAll);
    // Each attempt gets a fresh name, because the counter in processFileName() moves on.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string path = (directory / processFileName(kNamePrefix, kNameSuffix)).string();
        // Names carry the process and a random tag; one that exists all the same belongs to
        // somebody else and is never emptied.
        if (fileSystem.exists(path)) {
            continue;
        }
        if (int e = fileSystem.createScratch(path, kMode, file_); e != 0) {
            return Status::failure(e);
        }
        // Set only once the file has been created, so remove() cannot delete a file this object
        // did not make.
        path_ = path;
        buffer_.resize(bufferSize);
        used_ = 0;
        fileOffset_ = 0;
        length_ = 0;
        return Status::success();
    }
    return Status::failure(error::kFileSystemError);
}

// The buffered bytes go to the file; a write that moves fewer bytes without an error counts as
// error 5, as for every engine file.
Status RunFile::writeOut() {
    if (used_ == 0) {
        return Status::success();
    }
    const os::IoResult result = file_->writeAt(fileOffset_, buffer_.data(), used_);
    if (!result.ok()) {
        return Status::failure(result.error);
    }
    if (result.bytes != used_) {
        return Status::failure(error::kAccessDenied);
    }
    fileOffset_ += used_;
    used_ = 0;
    return Status::success();
}

// A key value of 3 bytes takes 11 in the file: 4 for the length, 4 for the record id and 3 for the
// value. Items may straddle buffer fills.
Status RunFile::write(std::span<const std::uint8_t> keyValue, std::uint32_t recordId) {
    std::array<std::uint8_t, kItemHeaderSize> header{};
    byteorder::storeLe32(header, 0, static_cast<std::uint32_t>(keyValue.size()));
    byteorder::storeLe32(header, 4, recordId);
    for (std::span<const std::uint8_t> bytes : {std::span<const std::uint8_t>(header), keyValue}) {
        while (!bytes.empty()) {
            // The buffer is emptied only when more bytes need room. With 4090 of 4096 bytes used,
            // 6 bytes of the next header still fit, then the buffer is written and the other 2
            // start it again. What remains at the end is left to finishWriting().
            if (used_ == buffer_.size()) {
                if (Status status = writeOut(); !status) {
                    return status;
                }
            }
            const std::size_t count = std::min(bytes.size(), buffer_.size() - used_);
            std::copy_n(bytes.begin(), count, buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
            used_ += count;
            bytes = bytes.subspan(count);
        }
    }
    return Status::success();
}

Status RunFile::finishWriting() {
    const Status status = writeOut();
    // Taken after writeOut(), when the offset includes the last buffered bytes.
    length_ = fileOffset_;
    close();
    return status;
}

Status RunFile::openForReading(std::size_t bufferSize) {
    close();
    constexpr os::OpenMode kMode =
        os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyAll);
    if (int e = fileSystem_->open(path_, kMode, file_); e != 0) {
        return Status::failure(e);
    }
    buffer_.resize(bufferSize);
    // The offset still stands at the end from the writing. close() has set used_ and position_ to
    // 0, so the first take() fills the buffer.
    fileOffset_ = 0;
    return Status::success();
}

// The next `count` bytes of the run, refilling the buffer as it empties.
Status RunFile::take(std::uint8_t* out, std::size_t count) {
    while (count > 0) {
        if (position_ == used_) {
            // Never asks for bytes beyond the recorded length, so the last fill may be smaller
            // than the buffer.
            const std::size_t wanted = static_cast<std::size_t>(
                std::min<std::uint64_t>(buffer_.size(), length_ - fileOffset_));
            const os::IoResult result = file_->readAt(fileOffset_, buffer_.data(), wanted);
            if (!result.ok()) {
                return Status::failure(result.error);
            }
            if (result.bytes == 0) {
                return Status::failure(error::kFileSystemError); // the run lost bytes
            }
            // A read that brings fewer bytes than wanted is fine: the loop comes back for the
            // rest.
            fileOffset_ += result.bytes;
            used_ = result.bytes;
            position_ = 0;
        }
        const std::size_t part = std::min(count, used_ - position_);
        std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(position_), part, out);
        position_ += part;
        out += part;
        count -= part;
    }
    return Status::success();
}

Status RunFile::read(SortItem& item, bool& done) {
    // The run ends only when the file is read through and the buffer is used up as well; items may
    // still wait in the buffer after the last file read.
    if (fileOffset_ == length_ && position_ == used_) {
        done = true;
        return Status::success();
    }
    std::array<std::uint8_t, kItemHeaderSize> header{};
    if (Status status = take(header.data(), header.size()); !status) {
        return status;
    }
    const std::uint32_t length = byteorder::loadLe32(header, 0);
    // Unread bytes in the file plus those in the buffer: with length_ 100, fileOffset_ 64, used_
    // 64 and position_ 50, that is 36 + 14 = 50. Checking before the resize keeps a damaged length
    // from asking for up to 4 GiB.
    const std::uint64_t left = length_ - fileOffset_ + (used_ - position_);
    if (length > left) {
        return Status::failure(error::kFileSystemError); // a damaged run: no such value follows
    }
    item.recordId = byteorder::loadLe32(header, 4);
    item.keyValue.resize(length);
    if (Status status = take(item.keyValue.data(), length); !status) {
        return status;
    }
    done = false;
    return Status::success();
}

} // namespace shv::storage
