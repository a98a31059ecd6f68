/*
 * Walks a definition stream forward; take confirms that the bytes are there before position_
 * moves, and nothing sets ok_ again once a failure has cleared it.
 */
#include "storage/table/StreamReader.h"

#include "storage/container/ByteOrder.h"

#include <algorithm>

namespace shv::storage {

bool StreamReader::take(std::size_t count) {
    // position_ never passes the end, so the subtraction cannot wrap.
    if (!ok_ || bytes_.size() - position_ < count) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t StreamReader::u8() {
    if (!take(1))
        return 0;
    return bytes_[position_++];
}

std::uint16_t StreamReader::u16() {
    if (!take(2))
        return 0;
    const std::uint16_t value = byteorder::loadLe16(bytes_, position_);
    position_ += 2;
    return value;
}

std::optional<std::string> StreamReader::text() {
    if (!take(1))
        return std::nullopt;
    if (bytes_[position_] == 0) {
        // A zero first byte is one of the two-byte forms.
        if (!take(2))
            return std::nullopt;
        // 1 is an absent text and 0 an empty one; another marker fails the reader. Absent and
        // failed both return none, so only ok() tells them apart.
        const std::uint8_t marker = bytes_[position_ + 1];
        position_ += 2;
        if (marker == 1)
            return std::nullopt;
        if (marker == 0)
            return std::string();
        ok_ = false;
        return std::nullopt;
    }
    const auto rest = bytes_.subspan(position_);
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    if (end == rest.end()) {
        ok_ = false;
        return std::nullopt;
    }
    std::string value(rest.begin(), end);
    position_ += value.size() + 1;
    return value;
}

} // namespace shv::storage
