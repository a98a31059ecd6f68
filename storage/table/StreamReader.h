#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace shv::storage {

// Bounds-checked reading of a definition stream. Once a read runs past the end or meets a
// malformed text, the reader is failed: every further read returns 0 or an absent text and
// ok() stays false, so a decoder can read a whole description and check once.
class StreamReader {
public:
    explicit StreamReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t u8();
    std::uint16_t u16(); // little-endian
    // Characters up to a zero byte; 00 01 is an absent text, 00 00 an empty one.
    std::optional<std::string> text();

    bool ok() const { return ok_; }
    std::size_t position() const { return position_; }

private:
    bool take(std::size_t count);

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

} // namespace shv::storage
