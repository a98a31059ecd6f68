#pragma once

#include "exchange/CsvFieldTable.h"
#include "exchange/CsvOptions.h"
#include "exchange/CsvTextReader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shv::exchange {

// A number that was read but does not fit its field: too large or too small for its type, or
// negative for an unsigned one. The field is left cleared; nothing else is stored in its place.
struct CsvMisfit {
    std::size_t column = 0;     // the value's place in the record, from 1
    std::uint64_t position = 0; // the reader's position of the value's first character
    std::string text;           // the value as written (its first 40 characters)
};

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
    // Numbers are written bare: BYTE, USHORT, ULONG, DATE and TIME unsigned, SHORT and LONG
    // signed, DECIMAL and PDECIMAL with exactly their places ("12.50", "0.50", "-0.50", "0.00"),
    // SREAL, REAL, BFLOAT4 and BFLOAT8 in the shortest text that reads back as the same value
    // ("1.5", "0.1", "1e+20"). A text has each quote character doubled and its trailing blanks
    // removed; it is quoted when ALWAYSQUOTE is on or it holds a quote or the delimiter, and,
    // with ALWAYSQUOTE off, also when it holds the end-of-record sequence or starts with a
    // blank, tab or carriage return, which would not read back bare.
    std::string encode(std::span<const std::uint8_t> record) const;

    // Reads one record from the text at the reader's position into `record` (cleared first)
    // and leaves the reader after the record's end-of-record sequence (or at a Ctrl-Z ending
    // the file, or at the end of the data). Returns the record's text length. Text that does
    // not parse is no error: unreadable numbers read as 0, missing values stay cleared,
    // surplus values are skipped. A quoted value is passed over whole wherever it is skipped
    // (the rest of a value longer than its field, a quoted number, a surplus value), so a
    // delimiter or line break inside it cannot move the later values to other columns; the
    // delimiter is looked for before blanks are skipped at the start of a value, so empty
    // values between tab delimiters count.
    //
    // A number that does not fit its field is not stored as another value: the field stays
    // cleared, the rest of the record is read as usual, and the first such value is described
    // in `misfit` (when given; left alone when every number fits).
    std::uint64_t decode(CsvTextReader& text, std::span<std::uint8_t> record,
                         std::optional<CsvMisfit>* misfit = nullptr) const;
    std::uint64_t decode(std::string_view text, std::span<std::uint8_t> record,
                         std::optional<CsvMisfit>* misfit = nullptr) const;

private:
    void appendValue(std::string& out, const CsvValueSlot& slot,
                     std::span<const std::uint8_t> record) const;
    void appendText(std::string& out, std::string_view characters) const;

    const CsvFieldTable& fields_;
    const CsvOptions& options_;
};

} // namespace shv::exchange
