#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shv::storage {

// The bytes of one field in a row image, by type. Numbers are little-endian (reals IEEE 754);
// DECIMAL is packed (PackedDecimal.h); STRING is blank padded, CSTRING zero terminated within
// its size, PSTRING a length byte and the characters. Every call checks that the field lies in
// the row: a read outside gives none, a write outside returns false and changes nothing.

using RowBytes = std::span<const std::uint8_t>;
using MutableRowBytes = std::span<std::uint8_t>;

std::optional<std::uint8_t> readByte(RowBytes row, std::size_t offset);
std::optional<std::int16_t> readShort(RowBytes row, std::size_t offset);
std::optional<std::uint16_t> readUShort(RowBytes row, std::size_t offset);
std::optional<std::uint32_t> readDate(RowBytes row, std::size_t offset); // day number
std::optional<std::uint32_t> readTime(RowBytes row, std::size_t offset);
std::optional<std::int32_t> readLong(RowBytes row, std::size_t offset);
std::optional<std::uint32_t> readULong(RowBytes row, std::size_t offset);
std::optional<float> readSReal(RowBytes row, std::size_t offset);
std::optional<double> readReal(RowBytes row, std::size_t offset);

bool writeByte(MutableRowBytes row, std::size_t offset, std::uint8_t value);
bool writeShort(MutableRowBytes row, std::size_t offset, std::int16_t value);
bool writeUShort(MutableRowBytes row, std::size_t offset, std::uint16_t value);
bool writeDate(MutableRowBytes row, std::size_t offset, std::uint32_t value);
bool writeTime(MutableRowBytes row, std::size_t offset, std::uint32_t value);
bool writeLong(MutableRowBytes row, std::size_t offset, std::int32_t value);
bool writeULong(MutableRowBytes row, std::size_t offset, std::uint32_t value);
bool writeSReal(MutableRowBytes row, std::size_t offset, float value);
bool writeReal(MutableRowBytes row, std::size_t offset, double value);

// DECIMAL of `size` bytes as a scaled integer (value times 10^places). A read of bytes that are
// no valid decimal, or too large for 64 bits, gives none; a write of a value with more digits
// than the field holds returns false and changes nothing.
std::optional<std::int64_t> readDecimal(RowBytes row, std::size_t offset, std::size_t size);
bool writeDecimal(MutableRowBytes row, std::size_t offset, std::size_t size, std::int64_t scaled);

// STRING: all `size` bytes, padding included. A write cuts a longer text and pads a shorter one
// with blanks.
std::optional<std::string> readString(RowBytes row, std::size_t offset, std::size_t size);
bool writeString(MutableRowBytes row, std::size_t offset, std::size_t size, std::string_view text);

// CSTRING: the characters before the first zero byte (all `size` when there is none). A write
// keeps at most size - 1 characters and zero-fills the rest; size 0 holds nothing.
std::optional<std::string> readCString(RowBytes row, std::size_t offset, std::size_t size);
bool writeCString(MutableRowBytes row, std::size_t offset, std::size_t size, std::string_view text);

// PSTRING: the characters counted by the first byte, never more than size - 1. A write keeps at
// most min(size - 1, 255) characters and zero-fills the rest.
std::optional<std::string> readPString(RowBytes row, std::size_t offset, std::size_t size);
bool writePString(MutableRowBytes row, std::size_t offset, std::size_t size, std::string_view text);

} // namespace shv::storage
