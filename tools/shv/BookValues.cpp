/*
 * Converts typed text into the stored form of a book field. An assignment is first split into a
 * field number and a raw value; later the field's declared type selects a setter, which checks the
 * value fully before writing it into the record's bytes. Refusals name the field and leave the
 * record's value alone. Blank input clears a number to zero and a date to empty text.
 */
#include "tools/shv/BookValues.h"

#include "catalogue/BookTable.h"
#include "catalogue/DayNumber.h"
#include "catalogue/Decimal.h"
#include "catalogue/PackedDecimal.h"
#include "catalogue/TextDate.h"
#include "catalogue/Windows1252.h"
#include "storage/table/Blanks.h"
#include "storage/table/RowFields.h"

#include <charconv>
#include <limits>

namespace shv::tool {

namespace {

using catalogue::FieldInfo;
using catalogue::FieldType;
using catalogue::Outcome;
using catalogue::Result;

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

Outcome refused(std::uint16_t field, const std::string& why) {
    return Outcome::failure(bookFieldLabel(field) + ": " + why);
}

// A whole number with an optional sign; none for anything else.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    // std::from_chars accepts a minus sign but not a plus sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached, or "12abc" would pass as 12. A lone "+" is empty by now, and a
    // number beyond 64 bits sets the error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Gives the digits of a day number, which is how the date fields store a date, from either a day
// number or a typed date.
Result<std::string> textDateDigits(std::string_view typed) {
    const std::string_view text = storage::withoutBlanks(typed);
    if (text.empty()) {
        return std::string();
    }
    // Digits alone are read as a day number, never as a date without separators. A run too long
    // for 64 bits yields no number and is refused like one out of range.
    if (allDigits(text)) {
        const auto number = wholeNumber(text);
        if (!number || *number < 1 || *number > catalogue::kLastDayNumber) {
            return Result<std::string>::failure(quoted(text) + " is no day number (1 to " +
                                                std::to_string(catalogue::kLastDayNumber) + ")");
        }
        // Written back from the number, so leading zeros go: "00123" is stored as "123".
        return std::to_string(*number);
    }
    const auto digits = catalogue::textDateFromTyped(text, catalogue::currentYear());
    if (!digits) {
        return Result<std::string>::failure(digits.message());
    }
    return digits.value();
}

Outcome setString(catalogue::BookRecord& record, const FieldInfo& info, std::uint16_t field,
                  std::string_view utf8) {
    // Converted first, because the field's size counts single-byte characters: an "é" takes two
    // bytes in UTF-8 but one here.
    auto stored = catalogue::utf8ToWindows1252(utf8);
    if (!stored) {
        return refused(field, "the text " + stored.message());
    }
    if (isTextDateField(field)) {
        stored = textDateDigits(stored.value());
        if (!stored) {
            return refused(field, stored.message());
        }
    }
    // Tested after a date has become digits, so the stored form must fit, not the typed one. Text
    // that is too long is refused rather than cut.
    if (stored->size() > info.size) {
        return refused(field, "the text has " + std::to_string(stored->size()) +
                                  " characters; the field holds " + std::to_string(info.size));
    }
    (void)storage::writeString(catalogue::recordBytes(record), info.offset, info.size,
                               stored.value());
    return Outcome::success();
}

Outcome setDecimal(catalogue::BookRecord& record, const FieldInfo& info, std::uint16_t field,
                   std::string_view typed) {
    const std::string_view text = storage::withoutBlanks(typed);
    // Blank text means zero, given the field's own number of places so that it passes the checks
    // below.
    auto value = text.empty() ? catalogue::Decimal::fromUnits(0, info.places)
                              : catalogue::Decimal::parse(text);
    if (!value) {
        return refused(field, quoted(text) + " is no decimal number");
    }
    // Extra places are refused, not rounded: for a field with 2 places, 12.345 is turned away
    // while 12.5 goes on to become 12.50.
    if (value->places() > info.places) {
        return refused(field, quoted(text) + " has more than " + std::to_string(info.places) +
                                  " decimal places");
    }
    // Widening the places can overflow, and the widened value may need too many digits:
    // DECIMAL(7,2) leaves five before the point, so 123456 is refused.
    const auto exact = value->withPlaces(info.places);
    if (!exact || !exact->fits(info.precision, info.places)) {
        return refused(field, quoted(text) + " does not fit DECIMAL(" +
                                  std::to_string(info.precision) + "," +
                                  std::to_string(info.places) + ")");
    }
    // A view into the record itself, so packing writes the field in place.
    const auto bytes = catalogue::recordBytes(record).subspan(info.offset, info.size);
    if (const Outcome packed =
            catalogue::packDecimal(exact.value(), info.precision, info.places, bytes);
        !packed) {
        return refused(field, packed.message());
    }
    return Outcome::success();
}

Outcome setWhole(catalogue::BookRecord& record, const FieldInfo& info, std::uint16_t field,
                 std::string_view typed) {
    const std::string_view text = storage::withoutBlanks(typed);
    // Parsed as 64 bits, so that 3000000000 is read correctly and then refused by the range check
    // instead of wrapping.
    const auto value = text.empty() ? std::optional<std::int64_t>(0) : wholeNumber(text);
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    // A byte takes 0 to 255 and the other type the signed 32-bit range. The narrowing casts below
    // depend on this check.
    if (info.type == FieldType::Byte) {
        highest = std::numeric_limits<std::uint8_t>::max();
    } else {
        lowest = std::numeric_limits<std::int32_t>::min();
        highest = std::numeric_limits<std::int32_t>::max();
    }
    if (!value || *value < lowest || *value > highest) {
        return refused(field, quoted(text) + " is no whole number from " + std::to_string(lowest) +
                                  " to " + std::to_string(highest));
    }
    const auto row = catalogue::recordBytes(record);
    if (info.type == FieldType::Byte) {
        (void)storage::writeByte(row, info.offset, static_cast<std::uint8_t>(*value));
    } else {
        (void)storage::writeLong(row, info.offset, static_cast<std::int32_t>(*value));
    }
    return Outcome::success();
}

} // namespace

std::string bookFieldLabel(std::uint16_t field) {
    return catalogue::kReelvarium.fieldLabel(field);
}

bool isTextDateField(std::uint16_t field) {
    namespace f = catalogue::bookfield;
    // These are string fields by type, so the type switch cannot tell them apart and setString has
    // to ask.
    return field == f::BUYDATE || field == f::DATEGIVEN || field == f::DATELENT;
}

Result<BookAssignment> parseBookAssignment(std::string_view text) {
    // The first equals sign divides, so a value may contain more of them: "TITLE=a=b" sets "a=b".
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        return Result<BookAssignment>::failure("--set needs LABEL=VALUE, not " + quoted(text));
    }
    const std::string_view label = storage::withoutBlanks(text.substr(0, equals));
    const auto field = catalogue::kReelvarium.fieldNumber(label);
    if (!field) {
        return Result<BookAssignment>::failure("unknown field " + quoted(label) +
                                               " (the book record has no such field)");
    }
    // The value keeps its blanks, which may matter in plain text; the number and date setters
    // strip them. Nothing after the sign is a valid, empty value.
    return BookAssignment{*field, std::string(text.substr(equals + 1))};
}

Outcome setBookField(catalogue::BookRecord& record, std::uint16_t field, std::string_view utf8) {
    // The number indexes the table directly, so it must be a real field number, such as one from
    // parseBookAssignment.
    const FieldInfo& info = catalogue::kBookFields[field];
    switch (info.type) {
    case FieldType::String:
        return setString(record, info, field, utf8);
    case FieldType::Decimal:
        return setDecimal(record, info, field, utf8);
    case FieldType::Byte:
    case FieldType::Long:
        return setWhole(record, info, field, utf8);
    case FieldType::Group:
        // A group only covers other fields, so it has no single value to convert.
        return refused(field, "a group takes no value; set its fields");
    default:
        return refused(field, "this field type cannot be set");
    }
}

} // namespace shv::tool
