#include "exchange/CsvLineEnds.h"

namespace shv::exchange {

CsvLineEnd firstLineEnd(std::span<const std::uint8_t> text, std::uint8_t quote) {
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A doubled quote inside a quoted value toggles twice and so changes nothing.
        if (text[i] == quote)
            inQuotes = !inQuotes;
        else if (text[i] == '\n' && !inQuotes)
            return i > 0 && text[i - 1] == '\r' ? CsvLineEnd::CarriageReturnLineFeed
                                                : CsvLineEnd::LineFeed;
    }
    return CsvLineEnd::Unknown;
}

} // namespace shv::exchange
