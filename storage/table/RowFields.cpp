/*
 * Reads and writes single fields at a byte offset in a row image. Every public call passes through
 * fits before it touches the row, directly or inside loadLe and storeLe, so a field that sticks
 * out changes no byte. Integers move byte by byte, lowest first, whatever the host's byte order or
 * alignment; signed and real values pass through the unsigned type of the same width in loadAs and
 * storeAs. The text writers fill the whole field, so nothing of an earlier value remains behind a
 * shorter text.
 */
#include "storage/table/RowFields.h"

#include "storage/table/PackedDecimal.h"

#include <algorithm>
#include <bit>

namespace shv::storage {
namespace {

// Subtracts instead of testing offset + size, which could wrap for huge values; the first test
// keeps rowSize - offset from wrapping in turn. In a 10-byte row, offset 8 takes size 2 but not 3,
// and offset 10 still takes size 0.
bool fits(std::size_t rowSize, std::size_t offset, std::size_t size) {
    return offset <= rowSize && size <= rowSize - offset;
}

template <typename Unsigned> std::optional<Unsigned> loadLe(RowBytes row, std::size_t offset) {
    if (!fits(row.size(), offset, sizeof(Unsigned)))
        return std::nullopt;
    Unsigned value = 0;
    // Byte i supplies bits 8i to 8i + 7, so the bytes 34 12 give 0x1234. The outer cast is there
    // because the OR of narrow operands is done in int.
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        value = static_cast<Unsigned>(value | (static_cast<Unsigned>(row[offset + i]) << (8 * i)));
    return value;
}

template <typename Unsigned> bool storeLe(MutableRowBytes row, std::size_t offset, Unsigned value) {
    if (!fits(row.size(), offset, sizeof(Unsigned)))
        return false;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        row[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return true;
}

// Keeps the bits, not the value: FF FF loaded as uint16_t becomes -1 as int16_t. bit_cast compiles
// only when both types have the same size.
template <typename Target, typename Unsigned>
std::optional<Target> loadAs(RowBytes row, std::size_t offset) {
    const auto raw = loadLe<Unsigned>(row, offset);
    if (!raw)
        return std::nullopt;
    return std::bit_cast<Target>(*raw);
}

// Unsigned comes first so that callers name the stored width while Source is deduced from the
// value.
template <typename Unsigned, typename Source>
bool storeAs(MutableRowBytes row, std::size_t offset, Source value) {
    return storeLe<Unsigned>(row, offset, std::bit_cast<Unsigned>(value));
}

// Bytes become characters unchanged, zero bytes and padding included.
std::string textOf(RowBytes bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::optional<std::uint8_t> readByte(RowBytes row, std::size_t offset) {
    return loadLe<std::uint8_t>(row, offset);
}
std::optional<std::int16_t> readShort(RowBytes row, std::size_t offset) {
    return loadAs<std::int16_t, std::uint16_t>(row, offset);
}
std::optional<std::uint16_t> readUShort(RowBytes row, std::size_t offset) {
    return loadLe<std::uint16_t>(row, offset);
}
std::optional<std::uint32_t> readDate(RowBytes row, std::size_t offset) {
    return loadLe<std::uint32_t>(row, offset);
}
std::optional<std::uint32_t> readTime(RowBytes row, std::size_t offset) {
    return loadLe<std::uint32_t>(row, offset);
}
std::optional<std::int32_t> readLong(RowBytes row, std::size_t offset) {
    return loadAs<std::int32_t, std::uint32_t>(row, offset);
}
std::optional<std::uint32_t> readULong(RowBytes row, std::size_t offset) {
    return loadLe<std::uint32_t>(row, offset);
}
std::optional<float> readSReal(RowBytes row, std::size_t offset) {
    return loadAs<float, std::uint32_t>(row, offset);
}
std::optional<double> readReal(RowBytes row, std::size_t offset) {
    return loadAs<double, std::uint64_t>(row, offset);
}

bool writeByte(MutableRowBytes row, std::size_t offset, std::uint8_t value) {
    return storeLe<std::uint8_t>(row, offset, value);
}
bool writeShort(MutableRowBytes row, std::size_t offset, std::int16_t value) {
    return storeAs<std::uint16_t>(row, offset, value);
}
bool writeUShort(MutableRowBytes row, std::size_t offset, std::uint16_t value) {
    return storeLe<std::uint16_t>(row, offset, value);
}
bool writeDate(MutableRowBytes row, std::size_t offset, std::uint32_t value) {
    return storeLe<std::uint32_t>(row, offset, value);
}
bool writeTime(MutableRowBytes row, std::size_t offset, std::uint32_t value) {
    return storeLe<std::uint32_t>(row, offset, value);
}
bool writeLong(MutableRowBytes row, std::size_t offset, std::int32_t value) {
    return storeAs<std::uint32_t>(row, offset, value);
}
bool writeULong(MutableRowBytes row, std::size_t offset, std::uint32_t value) {
    return storeLe<std::uint32_t>(row, offset, value);
}
bool writeSReal(MutableRowBytes row, std::size_t offset, float value) {
    return storeAs<std::uint32_t>(row, offset, value);
}
bool writeReal(MutableRowBytes row, std::size_t offset, double value) {
    return storeAs<std::uint64_t>(row, offset, value);
}

// None means either a field outside the row or bytes that unpackDecimalScaled refuses; the caller
// cannot tell which.
std::optional<std::int64_t> readDecimal(RowBytes row, std::size_t offset, std::size_t size) {
    if (!fits(row.size(), offset, size))
        return std::nullopt;
    return unpackDecimalScaled(row.subspan(offset, size));
}

bool writeDecimal(MutableRowBytes row, std::size_t offset, std::size_t size, std::int64_t scaled) {
    if (!fits(row.size(), offset, size))
        return false;
    return packDecimal(row.subspan(offset, size), scaled);
}

std::optional<std::string> readString(RowBytes row, std::size_t offset, std::size_t size) {
    if (!fits(row.size(), offset, size))
        return std::nullopt;
    return textOf(row.subspan(offset, size));
}

bool writeString(MutableRowBytes row, std::size_t offset, std::size_t size, std::string_view text) {
    if (!fits(row.size(), offset, size))
        return false;
    const auto field = row.subspan(offset, size);
    // With size 5, AB is stored as AB and three blanks, and ABCDEFG as ABCDE; a cut still returns
    // true.
    const std::size_t kept = std::min(size, text.size());
    std::copy_n(text.begin(), kept, field.begin());
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(kept), field.end(), ' ');
    return true;
}

std::optional<std::string> readCString(RowBytes row, std::size_t offset, std::size_t size) {
    if (!fits(row.size(), offset, size))
        return std::nullopt;
    const auto field = row.subspan(offset, size);
    // Without a zero byte, find returns the end of the field, so the read stops there and never
    // runs into the next field.
    return std::string(field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0}));
}

bool writeCString(MutableRowBytes row, std::size_t offset, std::size_t size,
                  std::string_view text) {
    if (!fits(row.size(), offset, size))
        return false;
    const auto field = row.subspan(offset, size);
    // One byte is held back for the terminator, so size 5 keeps at most 4 characters. Size 0 is
    // handled apart because size - 1 would wrap and let the copy run past the field.
    const std::size_t kept = size == 0 ? 0 : std::min(size - 1, text.size());
    std::copy_n(text.begin(), kept, field.begin());
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(kept), field.end(), 0);
    return true;
}

std::optional<std::string> readPString(RowBytes row, std::size_t offset, std::size_t size) {
    if (!fits(row.size(), offset, size))
        return std::nullopt;
    // There is no length byte to read here, and size - 1 below would wrap.
    if (size == 0)
        return std::string();
    // A length byte of 200 in a 10-byte field is cut to 9, which keeps the read inside the field.
    const std::size_t length = std::min<std::size_t>(row[offset], size - 1);
    return textOf(row.subspan(offset + 1, length));
}

bool writePString(MutableRowBytes row, std::size_t offset, std::size_t size,
                  std::string_view text) {
    if (!fits(row.size(), offset, size))
        return false;
    // Succeeds whatever the text is; field[0] below needs at least one byte.
    if (size == 0)
        return true;
    const auto field = row.subspan(offset, size);
    // The limits are the room after the length byte, the text itself and the largest count one
    // byte can hold. Size 300 with 280 characters keeps 255, and the fill then zeroes the last 44
    // bytes.
    const std::size_t kept = std::min({size - 1, text.size(), std::size_t{255}});
    field[0] = static_cast<std::uint8_t>(kept);
    std::copy_n(text.begin(), kept, field.begin() + 1);
    std::fill(field.begin() + 1 + static_cast<std::ptrdiff_t>(kept), field.end(), 0);
    return true;
}

} // namespace shv::storage
