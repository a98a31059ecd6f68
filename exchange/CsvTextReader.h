#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace shv::exchange {

// A read position over the text of a comma-delimited file, seen through a window of bytes.
// When the parse runs past the window it asks for the next one; a window that is empty (or
// shorter than asked) marks the end of the data. Nothing is ever read beyond the data, so a
// parse cannot overrun however the text ends.
class CsvTextReader {
public:
    // Supplies the bytes from `position` on, at least `atLeast` of them unless the data ends
    // sooner. The span stays valid until the next call.
    using Refill =
        std::function<std::span<const std::uint8_t>(std::uint64_t position, std::size_t atLeast)>;

    // Over text held whole in memory.
    explicit CsvTextReader(std::span<const std::uint8_t> text, std::uint64_t start = 0)
        : window_(text), windowStart_(start), position_(start) {}
    // Over a file: `window` starts at `start`, later windows come from `refill`.
    CsvTextReader(std::span<const std::uint8_t> window, std::uint64_t start, Refill refill)
        : window_(window), windowStart_(start), position_(start), refill_(std::move(refill)) {}

    std::uint64_t position() const { return position_; }

    // The byte `ahead` places on, or -1 past the end of the data.
    int peek(std::size_t ahead = 0) {
        if (!available(ahead + 1))
            return -1;
        return window_[static_cast<std::size_t>(position_ - windowStart_) + ahead];
    }
    bool atEnd() { return peek() < 0; }
    bool startsWith(std::string_view sequence) {
        if (sequence.empty() || !available(sequence.size()))
            return false;
        const auto* at = window_.data() + (position_ - windowStart_);
        for (std::size_t i = 0; i < sequence.size(); ++i)
            if (at[i] != static_cast<std::uint8_t>(sequence[i]))
                return false;
        return true;
    }
    void advance(std::size_t count) { position_ += count; }

    // The text read since `from` (at most `limit` bytes of it), while it is still in the
    // window; empty once a refill has moved the window past `from`.
    std::string_view recent(std::uint64_t from, std::size_t limit) const {
        if (from < windowStart_ || from > position_ || position_ > windowStart_ + window_.size())
            return {};
        const auto length =
            static_cast<std::size_t>(std::min<std::uint64_t>(position_ - from, limit));
        return {reinterpret_cast<const char*>(window_.data() + (from - windowStart_)), length};
    }

private:
    // True when `count` bytes from the position are in the window, loading it anew if needed.
    bool available(std::size_t count) {
        const std::uint64_t end = windowStart_ + window_.size();
        if (position_ >= windowStart_ && position_ + count <= end)
            return true;
        if (!refill_)
            return false;
        window_ = refill_(position_, count);
        windowStart_ = position_;
        return window_.size() >= count;
    }

    std::span<const std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    std::uint64_t position_ = 0;
    Refill refill_;
};

} // namespace shv::exchange
