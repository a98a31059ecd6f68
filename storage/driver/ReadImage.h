#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace shv::storage {

// The row as last read or written, in the program's character set: what POSITION builds key
// values from and what WATCH compares the stored row with. A row read from a page held flat
// shares that page's buffer (which stays while the image refers to it, also after the page has
// left the cache), so that reading a row copies it only once, into the caller's record; any
// other row is copied into the image's own buffer.
class ReadImage {
public:
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // Refers to `bytes`, which lie in `buffer`.
    void share(std::shared_ptr<const std::vector<std::uint8_t>> buffer,
               std::span<const std::uint8_t> bytes) {
        shared_ = std::move(buffer);
        bytes_ = bytes;
    }
    // Holds a copy of `bytes`, which must not lie in the image's own buffer (they may lie in
    // the shared one).
    void assign(std::span<const std::uint8_t> bytes) {
        own_.assign(bytes.begin(), bytes.end());
        shared_.reset();
        bytes_ = own_;
    }
    // The image in a buffer of its own, for changing it in place (not in length).
    std::vector<std::uint8_t>& own() {
        if (shared_ != nullptr) {
            assign(bytes_);
        }
        return own_;
    }

    bool operator==(std::span<const std::uint8_t> other) const {
        return std::equal(bytes_.begin(), bytes_.end(), other.begin(), other.end());
    }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> shared_;
    std::vector<std::uint8_t> own_;
    std::span<const std::uint8_t> bytes_;
};

} // namespace shv::storage
