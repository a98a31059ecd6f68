#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace shv::platform::decoders {

// Little-endian reads from a span that never go past its end: a read beyond it gives 0 and
// marks the reader as overrun, which the decoders check once per record or row.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return position_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - position_; }
    bool overrun() const { return overrun_; }

    void seek(std::size_t position) {
        if (position > bytes_.size()) {
            overrun_ = true;
            position_ = bytes_.size();
        } else {
            position_ = position;
        }
    }
    void skip(std::size_t count) {
        seek(count > remaining() ? bytes_.size() + 1 : position_ + count);
    }

    std::uint8_t u8() {
        if (position_ >= bytes_.size()) {
            overrun_ = true;
            return 0;
        }
        return bytes_[position_++];
    }
    std::uint16_t u16() {
        const std::uint16_t low = u8();
        return static_cast<std::uint16_t>(low | (std::uint16_t{u8()} << 8));
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() {
        const std::uint32_t low = u16();
        return low | (std::uint32_t{u16()} << 16);
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

    // The next `count` bytes, or an empty span (and overrun) when fewer are left.
    std::span<const std::uint8_t> bytes(std::size_t count) {
        if (count > remaining()) {
            overrun_ = true;
            position_ = bytes_.size();
            return {};
        }
        const auto result = bytes_.subspan(position_, count);
        position_ += count;
        return result;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool overrun_ = false;
};

} // namespace shv::platform::decoders
