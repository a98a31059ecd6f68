#pragma once

#include "exchange/CsvFieldTable.h"
#include "exchange/CsvOptions.h"
#include "exchange/CsvTextReader.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace shv::exchange {

// Turns a record (its raw bytes, laid out as a field table says) into a line of a
// comma-delimited file and back. Works on any buffer of the record's length, so a caller can
// hand it a record it holds itself.
class CsvRecordCodec {
public:
    CsvRecordCodec(const CsvFieldTable& fields, const CsvOptions& options)
        : fields_(fields), options_(options) {}

    // An empty record: every byte 0 (numbers 0, DECIMAL +0, CSTRING and PSTRING empty), then
    // every STRING value blank over its whole size.
    void clear(std::span<std::uint8_t> record) const;

    // The record's text: its values joined by the delimiter, then the end-of-record sequence.
    std::string encode(std::span<const std::uint8_t> record) const;

    // Reads one record from the text at the reader's position into `record` (cleared first)
    // and leaves the reader after the record's end-of-record sequence (or at a Ctrl-Z ending
    // the file, or at the end of the data). Returns the record's text length. Text that does
    // not parse is no error: unreadable numbers read as 0, missing values stay cleared,
    // surplus values are skipped.
    std::uint64_t decode(CsvTextReader& text, std::span<std::uint8_t> record) const;
    std::uint64_t decode(std::string_view text, std::span<std::uint8_t> record) const;

private:
    void appendValue(std::string& out, const CsvValueSlot& slot,
                     std::span<const std::uint8_t> record) const;
    void appendText(std::string& out, std::string_view characters) const;

    const CsvFieldTable& fields_;
    const CsvOptions& options_;
};

} // namespace shv::exchange
