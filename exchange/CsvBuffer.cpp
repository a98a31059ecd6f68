/*
 * Keeps one window of a file in memory, for reading and, in buffered mode, for collecting appended
 * bytes. The window covers valid_ bytes from start_, and those from dirtyFrom_ on are not yet in
 * the file. Reads and writes share the storage, so load, resize and write call writeOut before
 * they replace the window. A file must be attached before anything reaches it.
 */
#include "exchange/CsvBuffer.h"

#include "storage/Status.h"

#include <algorithm>

namespace shv::exchange {

namespace error = storage::error;

namespace {
constexpr std::uint8_t kCtrlZ = 26;
}

void CsvBuffer::ensureStorage(std::size_t bytes) {
    if (storage_.size() < bytes)
        storage_.resize(bytes);
}

int CsvBuffer::resize(std::size_t size) {
    if (const int failure = writeOut())
        return failure;
    size_ = size;
    discard();
    storage_.clear();
    storage_.shrink_to_fit();
    return 0;
}

int CsvBuffer::writeOut() {
    if (!dirty())
        return 0;
    const std::size_t length = valid_ - dirtyFrom_;
    const auto result = file_->writeAt(start_ + dirtyFrom_, storage_.data() + dirtyFrom_, length);
    if (!result.ok() || result.bytes != length)
        return error::kAccessDenied;
    // The bytes stay in the window, now counted as written, so covered can still serve them.
    dirtyFrom_ = valid_;
    return 0;
}

std::span<const std::uint8_t> CsvBuffer::covered(std::uint64_t offset, std::size_t length) const {
    // The order of the tests keeps the unsigned subtractions from wrapping. With start_ 100 and
    // valid_ 50, offset 120 can supply 30 bytes but not 31.
    if (offset < start_ || offset - start_ > valid_ || length > valid_ - (offset - start_))
        return {};
    return std::span<const std::uint8_t>(storage_).subspan(
        static_cast<std::size_t>(offset - start_), length);
}

int CsvBuffer::load(std::uint64_t offset, std::size_t length,
                    std::span<const std::uint8_t>& bytes) {
    bytes = {};
    if (const int failure = writeOut())
        return failure;
    discard();
    // Asks for one spare byte when the window is shorter than the buffer, as room for the end
    // mark.
    ensureStorage(std::max(length, size_) > length ? length + 1 : length);
    const auto result = file_->readAt(offset, storage_.data(), length);
    if (!result.ok())
        return result.error;
    start_ = offset;
    valid_ = std::min(result.bytes, length);
    dirtyFrom_ = valid_;
    if (valid_ < size_) {
        ensureStorage(valid_ + 1);
        // The mark lies beyond valid_, so it is neither returned nor written out, and the next
        // append overwrites it.
        storage_[valid_] = kCtrlZ;
    }
    bytes = std::span<const std::uint8_t>(storage_).first(valid_);
    return 0;
}

int CsvBuffer::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    const bool follows = start_ + valid_ == offset;
    // With size_ 512 and valid_ 500, 12 more bytes fit and 13 do not. The min guards the
    // subtraction when a loaded window is longer than size_.
    if (buffered_ && follows && bytes.size() <= size_ - std::min(valid_, size_)) {
        ensureStorage(valid_ + bytes.size());
        std::copy(bytes.begin(), bytes.end(),
                  storage_.begin() + static_cast<std::ptrdiff_t>(valid_));
        dirtyFrom_ = std::min(dirtyFrom_, valid_);
        valid_ += bytes.size();
        return 0;
    }
    // The buffer cannot take the bytes here: its unwritten bytes go first.
    if (const int failure = writeOut())
        return failure;
    if (buffered_ && bytes.size() <= size_) {
        discard();
        start_ = offset;
        ensureStorage(bytes.size());
        std::copy(bytes.begin(), bytes.end(), storage_.begin());
        valid_ = bytes.size();
        dirtyFrom_ = 0;
        return 0;
    }
    const auto result = file_->writeAt(offset, bytes.data(), bytes.size());
    // The window no longer shows the file where it reaches the written bytes.
    if (offset < start_ + valid_ && start_ < offset + bytes.size())
        discard();
    // Examined after the overlap test, because a short write may already have changed bytes the
    // window shows.
    if (!result.ok() || result.bytes != bytes.size())
        return error::kAccessDenied;
    return 0;
}

void CsvBuffer::discard() {
    start_ = 0;
    valid_ = 0;
    dirtyFrom_ = 0;
}

} // namespace shv::exchange
