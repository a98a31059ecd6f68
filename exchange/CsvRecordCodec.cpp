/*
 * Turns a record's raw bytes into one line of delimited text, and resets a record buffer to its
 * empty state. Encoding walks the values in the field table's order; appendValue chooses the
 * conversion by type and sends the three string types on to appendText for escaping and quoting.
 * Delimiter, quote and end-of-record come from the shared options at each call, so text reads back
 * only under matching settings. The decoder calls clear before it parses, which is why missing
 * values come out empty.
 */
#include "exchange/CsvRecordCodec.h"

#include "exchange/BFloat.h"
#include "exchange/CsvNumberText.h"
#include "storage/table/RowFields.h"

#include <algorithm>

namespace shv::exchange {

using storage::FieldType;

namespace {

// The bytes of a value, or none when they do not lie in the record.
std::span<const std::uint8_t> slotBytes(std::span<const std::uint8_t> record,
                                        const CsvValueSlot& slot) {
    // Comparing the size with the room left after the offset avoids a sum that could wrap. In a
    // 10-byte record, offset 8 with size 4 fails because 4 exceeds 2.
    if (slot.offset > record.size() || slot.size > record.size() - slot.offset)
        return {};
    return record.subspan(slot.offset, slot.size);
}

} // namespace

void CsvRecordCodec::clear(std::span<std::uint8_t> record) const {
    // The zero fill must come first, since it would wipe out the blanks written below.
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    fields_.forEachValue([&](const CsvValueSlot& slot) {
        if (slot.type == FieldType::String && slot.offset <= record.size()) {
            // The offset test above keeps this subtraction from wrapping; a value that runs past
            // the buffer is blanked only up to its end.
            auto bytes =
                record.subspan(slot.offset, std::min(slot.size, record.size() - slot.offset));
            std::fill(bytes.begin(), bytes.end(), std::uint8_t{' '});
        }
        return true;
    });
}

std::string CsvRecordCodec::encode(std::span<const std::uint8_t> record) const {
    std::string out;
    // Only a starting guess: doubled quotes, delimiters or long numbers can still make the string
    // grow.
    out.reserve(fields_.recordLength() * 2 + options_.endOfRecord.size());
    bool first = true;
    fields_.forEachValue([&](const CsvValueSlot& slot) {
        // Written even when the value adds no text, so columns keep their places: 1, an empty bare
        // text and 2 give "1,,2".
        if (!first)
            out += options_.fieldDelimiter;
        first = false;
        appendValue(out, slot, record);
        return true;
    });
    out += options_.endOfRecord;
    return out;
}

void CsvRecordCodec::appendValue(std::string& out, const CsvValueSlot& slot,
                                 std::span<const std::uint8_t> record) const {
    const std::size_t at = slot.offset;
    // A number that cannot be read from the record is written as zero instead of being left out.
    switch (slot.type) {
    case FieldType::Byte:
        out += std::to_string(storage::readByte(record, at).value_or(0));
        return;
    case FieldType::Short:
        out += std::to_string(storage::readShort(record, at).value_or(0));
        return;
    case FieldType::Long:
        out += std::to_string(storage::readLong(record, at).value_or(0));
        return;
    case FieldType::UShort:
        out += std::to_string(storage::readUShort(record, at).value_or(0));
        return;
    case FieldType::ULong:
    case FieldType::Date:
    case FieldType::Time:
        out += std::to_string(storage::readULong(record, at).value_or(0));
        return;
    case FieldType::Decimal:
    case FieldType::PDecimal:
        out += decimalText(slotBytes(record, slot), slot.places);
        return;
    case FieldType::SReal:
        out += floatText(storage::readSReal(record, at).value_or(0.0f));
        return;
    case FieldType::Real:
        out += floatText(storage::readReal(record, at).value_or(0.0));
        return;
    case FieldType::BFloat4: {
        const auto bytes = slotBytes(record, slot);
        // Narrowing to float keeps the text as short as four bytes justify; 0.1 held as a float
        // and printed as a double would show 0.10000000149011612.
        out += floatText(bytes.size() == 4 ? static_cast<float>(bfloat4ToDouble(bytes.first<4>()))
                                           : 0.0f);
        return;
    }
    case FieldType::BFloat8: {
        const auto bytes = slotBytes(record, slot);
        out += floatText(bytes.size() == 8 ? bfloat8ToDouble(bytes.first<8>()) : 0.0);
        return;
    }
    case FieldType::String:
        appendText(out, storage::readString(record, at, slot.size).value_or(""));
        return;
    case FieldType::CString:
        appendText(out, storage::readCString(record, at, slot.size).value_or(""));
        return;
    case FieldType::PString:
        appendText(out, storage::readPString(record, at, slot.size).value_or(""));
        return;
    default:
        return; // the field table admits no other type
    }
}

void CsvRecordCodec::appendText(std::string& out, std::string_view characters) const {
    const std::string_view delimiter = options_.fieldDelimiter;
    const char quote = static_cast<char>(options_.quote);
    std::string value;
    value.reserve(characters.size() + 2);
    bool needsQuotes = false;
    for (std::size_t i = 0; i < characters.size();) {
        // The empty check is essential: every text starts with an empty delimiter, and advancing
        // by its zero length would loop forever.
        if (!delimiter.empty() && characters.substr(i).starts_with(delimiter)) {
            value += delimiter;
            i += delimiter.size();
            needsQuotes = true;
            continue;
        }
        // The quote is added here and again by the common append below, giving the doubled form
        // that the decoder reads as one character.
        if (characters[i] == quote) {
            value += quote;
            needsQuotes = true;
        }
        value += characters[i++];
    }
    // For an all-blank text the search returns npos, and adding 1 wraps to 0, so everything is
    // erased.
    value.erase(value.find_last_not_of(' ') + 1);
    // Without ALWAYSQUOTE a bare value would not read back when it holds the end-of-record
    // sequence (the record would end there) or starts with a character the reader skips.
    if (!options_.alwaysQuote && !needsQuotes && !value.empty())
        needsQuotes = value.find(options_.endOfRecord) != std::string::npos ||
                      value.front() == ' ' || value.front() == '\t' || value.front() == '\r';
    // An empty text becomes two quote characters with ALWAYSQUOTE on and nothing at all with it
    // off.
    if (options_.alwaysQuote || needsQuotes) {
        out += quote;
        out += value;
        out += quote;
    } else {
        out += value;
    }
}

} // namespace shv::exchange
