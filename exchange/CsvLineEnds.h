#pragma once

#include <cstdint>
#include <span>

namespace shv::exchange {

// How the lines of a comma-delimited text end, judged by its first line end outside quoted
// values (a quoted value may hold line breaks of another kind).
enum class CsvLineEnd {
    CarriageReturnLineFeed, // the exchange file's own end of record
    LineFeed,               // as text written on Linux and macOS ends its lines
    Unknown,                // no line end outside quotes in the text given
};

CsvLineEnd firstLineEnd(std::span<const std::uint8_t> text, std::uint8_t quote);

} // namespace shv::exchange
