#pragma once

#include "storage/os/OsFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace shv::exchange {

// The settings of an open comma-delimited file.
struct CsvOptions {
    std::string fieldDelimiter = ","; // FIELDDELIMITER, COMMA
    std::uint8_t quote = '"';         // QUOTE
    bool alwaysQuote = true;          // ALWAYSQUOTE
    std::string endOfRecord = "\r\n"; // ENDOFRECORD
    bool endOfRecordInQuote = true;   // ENDOFRECORDINQUOTE
    bool ctrlZIsEof = true;           // CTRLZISEOF
    bool quickScan = false;           // QUICKSCAN
    std::size_t bufferSize = 512;     // FILEBUFFERS, in bytes

    // The settings OPEN starts from: QUICKSCAN on and a 1024-byte buffer when the open mode
    // denies anything to others (sharing 10h, 20h or 30h), else off and 512 bytes; the buffer
    // is at least twice the record length.
    static CsvOptions defaults(storage::os::OpenMode mode, std::size_t recordLength);
};

// FILEBUFFERS counts of this many blocks or more are refused (the buffer would pass 4 GiB).
constexpr std::uint64_t kMaxFileBufferBlocks = 8'388'608;
constexpr std::size_t kFileBufferBlock = 512;

// Applies or queries one option as SEND does. The text is matched after upper-casing it and
// dropping its blanks; the name before "=" chooses the option. The answer is the value in force
// before any change ("ON", "OFF", a decimal code, the delimiter or end-of-record characters
// themselves, or the buffer size in bytes); an unknown name gets an empty answer and changes
// nothing. A value that cannot be used leaves the setting as it was:
// - ALWAYSQUOTE, QUICKSCAN: a value that starts neither with "ON" nor with "OFF";
// - FIELDDELIMITER, ENDOFRECORD: a count of 0, fewer codes than the count, a code above 255;
// - COMMA, QUOTE: no decimal code, or a code above 255;
// - FILEBUFFERS: no count, a count of 0, or a count of 8,388,608 or more.
// CTRLZISEOF and ENDOFRECORDINQUOTE take every value other than "OFF..." as on. Text after an
// option's own value is ignored. `recordLength` is the floor of the buffer size.
std::string applyCsvOption(CsvOptions& options, std::string_view text, std::size_t recordLength);

// Applies every option of a declaration's option text: each "/" starts one.
void applyCsvOptionText(CsvOptions& options, std::string_view text, std::size_t recordLength);

} // namespace shv::exchange
