#include "exchange/BFloat.h"
#include "exchange/CsvNumberText.h"
#include "exchange/CsvRecordCodec.h"
#include "storage/table/RowFields.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace shv::exchange {

using storage::FieldType;

namespace {

constexpr int kCtrlZ = 26;
// Digits kept of a number's text; later ones only move its exponent. More than any DECIMAL
// field holds, so the first dropped digit is always among them.
constexpr std::size_t kMaxSignificantDigits = std::size_t{1} << 17;
constexpr std::int64_t kMaxExponent = 1'000'000'000'000'000;
// How much of a value that does not fit is quoted in its report.
constexpr std::size_t kShownValueLength = 40;

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

// The reading of one record's text, value by value.
class RecordParser {
public:
    RecordParser(CsvTextReader& in, const CsvOptions& options, std::span<std::uint8_t> record)
        : in_(in), options_(options), record_(record), delimiter_(options.fieldDelimiter),
          endOfRecord_(options.endOfRecord) {}

    // The end-of-record sequence, a Ctrl-Z ending the file, or the end of the data.
    bool atRecordEnd() {
        return in_.startsWith(endOfRecord_) || (options_.ctrlZIsEof && in_.peek() == kCtrlZ) ||
               in_.atEnd();
    }

    // Moves to the start of a value, past blanks, tabs and carriage returns (not when one of
    // them begins the delimiter, so that empty values between tab delimiters still count);
    // false when the record ends first.
    bool reachValue() {
        for (;;) {
            if (atRecordEnd())
                return false;
            if (in_.startsWith(delimiter_))
                return true;
            const int c = in_.peek();
            if (c != ' ' && c != '\t' && c != '\r')
                return true;
            in_.advance(1);
        }
    }

    // Skips everything up to and including the next delimiter; false when the record ends
    // first.
    bool passDelimiter() {
        for (;;) {
            if (atRecordEnd())
                return false;
            if (in_.startsWith(delimiter_)) {
                in_.advance(delimiter_.size());
                return true;
            }
            in_.advance(1);
        }
    }

    bool atDelimiter() { return in_.startsWith(delimiter_); }
    bool atQuote() { return in_.peek() == options_.quote; }

    // A quoted value from its opening quote to its closing one. Its characters go to `out`
    // while there is room; the rest is passed over by the same rules.
    void quoted(std::string* out, std::size_t room) {
        in_.advance(1);
        for (;;) {
            const int c = in_.peek();
            if (c < 0 || (options_.ctrlZIsEof && c == kCtrlZ))
                return;
            if (c == options_.quote) {
                if (in_.peek(1) != options_.quote) {
                    in_.advance(1);
                    return;
                }
                keep(out, room, c);
                in_.advance(2);
                continue;
            }
            if (in_.startsWith(endOfRecord_)) {
                if (!options_.endOfRecordInQuote)
                    return; // ends the value and the record
                for (char part : endOfRecord_)
                    keep(out, room, static_cast<std::uint8_t>(part));
                in_.advance(endOfRecord_.size());
                continue;
            }
            keep(out, room, c);
            in_.advance(1);
        }
    }

    // A value without quotes: up to the delimiter, the end of the record or a Ctrl-Z.
    void bare(std::string& out, std::size_t room) {
        while (!atRecordEnd() && !in_.startsWith(delimiter_)) {
            keep(&out, room, in_.peek());
            in_.advance(1);
        }
    }

    // An integer with an optional sign. Digits past the range of 64 bits set `tooLarge` and
    // leave the magnitude at its largest.
    struct Integer {
        std::uint64_t magnitude = 0;
        bool negative = false;
        bool tooLarge = false;
    };
    Integer integer() {
        Integer result;
        if (in_.peek() == '-' || in_.peek() == '+') {
            result.negative = in_.peek() == '-';
            in_.advance(1);
        }
        while (isDigit(in_.peek())) {
            const auto digit = static_cast<std::uint64_t>(in_.peek() - '0');
            if (result.magnitude > (UINT64_MAX - digit) / 10) {
                result.tooLarge = true;
                result.magnitude = UINT64_MAX;
            } else if (!result.tooLarge) {
                result.magnitude = result.magnitude * 10 + digit;
            }
            in_.advance(1);
        }
        if (result.magnitude == 0)
            result.negative = false; // "-0" is 0
        return result;
    }

    std::uint64_t position() const { return in_.position(); }
    // The text from `from` to the reader's position, for reporting a value (see
    // CsvTextReader::recent).
    std::string textSince(std::uint64_t from) const {
        return std::string(in_.recent(from, kShownValueLength));
    }

    // A floating-point number: sign, digits, point, digits, exponent; 0 when there is none.
    DecimalNumber number() {
        DecimalNumber result;
        if (in_.peek() == '-' || in_.peek() == '+') {
            result.negative = in_.peek() == '-';
            in_.advance(1);
        }
        bool seenDigit = false;
        bool fraction = false;
        for (;;) {
            const int c = in_.peek();
            if (c == '.' && !fraction) {
                fraction = true;
                in_.advance(1);
                continue;
            }
            if (!isDigit(c))
                break;
            seenDigit = true;
            in_.advance(1);
            if (result.digits.empty() && c == '0') {
                result.exponent -= fraction ? 1 : 0;
            } else if (result.digits.size() < kMaxSignificantDigits) {
                result.digits.push_back(static_cast<char>(c));
                result.exponent -= fraction ? 1 : 0;
            } else if (!fraction) {
                ++result.exponent; // a dropped integer digit
            }
        }
        if (!seenDigit)
            return {};
        const int e = in_.peek();
        const int afterE = in_.peek(1);
        if ((e == 'e' || e == 'E') &&
            (isDigit(afterE) || ((afterE == '-' || afterE == '+') && isDigit(in_.peek(2))))) {
            in_.advance(1);
            const bool negativeExponent = in_.peek() == '-';
            if (!isDigit(in_.peek()))
                in_.advance(1);
            std::int64_t exponent = 0;
            while (isDigit(in_.peek())) {
                exponent = std::min(exponent * 10 + (in_.peek() - '0'), kMaxExponent);
                in_.advance(1);
            }
            result.exponent += negativeExponent ? -exponent : exponent;
        }
        if (result.digits.empty())
            result = DecimalNumber{};
        return result;
    }

    // Skips the rest of the line. `atValueStart`: no value has been read from it (a record
    // without fields), so its first value is a surplus one too.
    void finishRecord(bool atValueStart) {
        // Surplus values are passed over whole, a quoted one with its delimiters and line
        // breaks, so that they cannot end the record early.
        if (atValueStart && reachValue() && !atDelimiter() && atQuote())
            quoted(nullptr, 0);
        while (passDelimiter() && reachValue())
            if (!atDelimiter() && atQuote())
                quoted(nullptr, 0);
        if (in_.startsWith(endOfRecord_))
            in_.advance(endOfRecord_.size());
    }

    std::span<std::uint8_t> record() { return record_; }

private:
    static void keep(std::string* out, std::size_t room, int c) {
        if (out && out->size() < room)
            out->push_back(static_cast<char>(c));
    }

    CsvTextReader& in_;
    const CsvOptions& options_;
    std::span<std::uint8_t> record_;
    std::string_view delimiter_;
    std::string_view endOfRecord_;
};

std::span<std::uint8_t> slotBytes(std::span<std::uint8_t> record, const CsvValueSlot& slot) {
    if (slot.offset > record.size() || slot.size > record.size() - slot.offset)
        return {};
    return record.subspan(slot.offset, slot.size);
}

// Whether an integer lies in [lowest, highest].
bool within(const RecordParser::Integer& value, std::int64_t lowest, std::uint64_t highest) {
    if (value.tooLarge)
        return false;
    if (value.negative)
        return lowest < 0 && value.magnitude <= static_cast<std::uint64_t>(-(lowest + 1)) + 1;
    return value.magnitude <= highest;
}

std::int64_t signedValue(const RecordParser::Integer& value) {
    if (!value.negative)
        return static_cast<std::int64_t>(value.magnitude);
    return -static_cast<std::int64_t>(value.magnitude - 1) - 1;
}

// Reads a number into its field; false when it does not fit (the field then stays cleared).
bool readNumber(RecordParser& parser, const CsvValueSlot& slot) {
    auto record = parser.record();
    const std::size_t at = slot.offset;
    if (parser.atQuote()) {
        parser.quoted(nullptr, 0); // a quoted number reads as 0
        return true;
    }
    switch (slot.type) {
    case FieldType::Byte: {
        const auto value = parser.integer();
        if (!within(value, 0, UINT8_MAX))
            return false;
        storage::writeByte(record, at, static_cast<std::uint8_t>(value.magnitude));
        return true;
    }
    case FieldType::Short: {
        const auto value = parser.integer();
        if (!within(value, INT16_MIN, INT16_MAX))
            return false;
        storage::writeShort(record, at, static_cast<std::int16_t>(signedValue(value)));
        return true;
    }
    case FieldType::Long: {
        const auto value = parser.integer();
        if (!within(value, INT32_MIN, INT32_MAX))
            return false;
        storage::writeLong(record, at, static_cast<std::int32_t>(signedValue(value)));
        return true;
    }
    case FieldType::UShort: {
        const auto value = parser.integer();
        if (!within(value, 0, UINT16_MAX))
            return false;
        storage::writeUShort(record, at, static_cast<std::uint16_t>(value.magnitude));
        return true;
    }
    case FieldType::ULong:
    case FieldType::Date:
    case FieldType::Time: {
        const auto value = parser.integer();
        if (!within(value, 0, UINT32_MAX))
            return false;
        storage::writeULong(record, at, static_cast<std::uint32_t>(value.magnitude));
        return true;
    }
    case FieldType::Decimal:
    case FieldType::PDecimal:
        return storeDecimal(parser.number(), slot.places, slotBytes(record, slot));
    case FieldType::SReal: {
        const auto value = toDouble(parser.number());
        if (!value || std::fabs(*value) > FLT_MAX)
            return false;
        storage::writeSReal(record, at, static_cast<float>(*value));
        return true;
    }
    case FieldType::Real: {
        const auto value = toDouble(parser.number());
        if (!value)
            return false;
        storage::writeReal(record, at, *value);
        return true;
    }
    case FieldType::BFloat4: {
        const auto value = toDouble(parser.number());
        auto bytes = slotBytes(record, slot);
        if (!value)
            return false;
        return bytes.size() != 4 || doubleToBFloat4(*value, bytes.first<4>());
    }
    case FieldType::BFloat8: {
        const auto value = toDouble(parser.number());
        auto bytes = slotBytes(record, slot);
        if (!value)
            return false;
        return bytes.size() != 8 || doubleToBFloat8(*value, bytes.first<8>());
    }
    default:
        return true;
    }
}

void readText(RecordParser& parser, const CsvValueSlot& slot) {
    // CSTRING and PSTRING keep a byte for the terminator or the length.
    std::size_t room = slot.size;
    if (slot.type != FieldType::String)
        room = slot.size == 0 ? 0 : slot.size - 1;
    if (slot.type == FieldType::PString)
        room = std::min<std::size_t>(room, 255);
    std::string text;
    text.reserve(std::min<std::size_t>(room, 4096));
    if (parser.atQuote())
        parser.quoted(&text, room);
    else
        parser.bare(text, room);
    auto record = parser.record();
    if (slot.type == FieldType::String)
        storage::writeString(record, slot.offset, slot.size, text);
    else if (slot.type == FieldType::CString)
        storage::writeCString(record, slot.offset, slot.size, text);
    else
        storage::writePString(record, slot.offset, slot.size, text);
}

} // namespace

std::uint64_t CsvRecordCodec::decode(CsvTextReader& text, std::span<std::uint8_t> record,
                                     std::optional<CsvMisfit>* misfit) const {
    const std::uint64_t start = text.position();
    clear(record);
    RecordParser parser(text, options_, record);
    bool first = true;
    std::size_t column = 0;
    bool misfitSeen = false;
    fields_.forEachValue([&](const CsvValueSlot& slot) {
        if (!first && !parser.passDelimiter())
            return false;
        first = false;
        ++column;
        if (!parser.reachValue())
            return false;
        if (parser.atDelimiter())
            return true; // an empty value: the field stays cleared
        if (slot.type == FieldType::String || slot.type == FieldType::CString ||
            slot.type == FieldType::PString) {
            readText(parser, slot);
            return true;
        }
        const std::uint64_t valueStart = parser.position();
        // A number that does not fit leaves its field cleared (readNumber stores nothing else).
        if (!readNumber(parser, slot)) {
            if (!misfitSeen && misfit) {
                misfitSeen = true;
                *misfit = CsvMisfit{column, valueStart, parser.textSince(valueStart)};
            }
        }
        return true;
    });
    parser.finishRecord(first);
    return text.position() - start;
}

std::uint64_t CsvRecordCodec::decode(std::string_view text, std::span<std::uint8_t> record,
                                     std::optional<CsvMisfit>* misfit) const {
    CsvTextReader reader(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return decode(reader, record, misfit);
}

} // namespace shv::exchange
