/*
 * Builds the JSON text of one table row straight from its stored bytes, guided by the table's
 * declaration. jsonRow walks the fields in order, works out the element size and hands each
 * element's offset to appendElement, which picks a reader by field type. The readers return
 * optionals, and an absent value becomes null, so the object keeps the same labels when a row is
 * short. The helpers all append to the one string that jsonRow returns.
 */
#include "tools/shv/JsonRow.h"

#include "catalogue/PackedDecimal.h"
#include "catalogue/Windows1252.h"
#include "storage/table/Blanks.h"
#include "storage/table/RowFields.h"
#include "tools/shv/JsonText.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace shv::tool {

namespace {

using storage::FieldType;
using storage::withoutTrailingBlanks;

// Stored text is Windows-1252 while appendJsonString needs valid UTF-8, so the conversion has to
// come before the escaping.
void appendText(std::string& out, std::string_view stored) {
    appendJsonString(out, catalogue::windows1252ToUtf8(stored));
}

// Keeps a missing value apart from an empty one: no value gives null, an empty text gives "".
void appendOptionalText(std::string& out, const std::optional<std::string>& stored) {
    if (stored) {
        appendText(out, *stored);
    } else {
        out += "null";
    }
}

// Writes the high half of each byte first, so the bytes 0x0A 0xF3 give "0AF3"; no bytes give "".
void appendHex(std::string& out, std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.push_back('"');
    for (const std::uint8_t byte : bytes) {
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0F]);
    }
    out.push_back('"');
}

// std::to_string has no overload for one-byte and two-byte integers; they are promoted to int, so
// a byte of 65 prints as 65 and not as a letter.
template <class T> void appendNumber(std::string& out, const std::optional<T>& value) {
    if (value) {
        out += std::to_string(*value);
    } else {
        out += "null";
    }
}

// JSON has no notation for infinities or NaN, so they become null as a missing value does. The
// longest text, 17 digits with sign, point and exponent, takes 24 characters and fits the buffer.
void appendReal(std::string& out, std::optional<double> value, int digits) {
    if (!value || !std::isfinite(*value)) {
        out += "null";
        return;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, *value);
    out += text;
}

// One element of a field, `size` bytes at `offset`.
void appendElement(std::string& out, const storage::FieldDeclaration& field,
                   std::span<const std::uint8_t> row, std::size_t offset, std::size_t size) {
    using namespace storage;
    switch (field.type) {
    case FieldType::Byte:
        return appendNumber(out, readByte(row, offset));
    case FieldType::Short:
        return appendNumber(out, readShort(row, offset));
    case FieldType::UShort:
        return appendNumber(out, readUShort(row, offset));
    case FieldType::Date:
        return appendNumber(out, readDate(row, offset));
    case FieldType::Time:
        return appendNumber(out, readTime(row, offset));
    case FieldType::Long:
        return appendNumber(out, readLong(row, offset));
    case FieldType::ULong:
        return appendNumber(out, readULong(row, offset));
    // Nine significant digits are enough to read a single-precision value back exactly; a double
    // needs the 17 used for REAL.
    case FieldType::SReal: {
        const auto value = readSReal(row, offset);
        return appendReal(out, value ? std::optional<double>(*value) : std::nullopt, 9);
    }
    case FieldType::Real:
        return appendReal(out, readReal(row, offset), 17);
    case FieldType::Decimal:
    case FieldType::PDecimal: {
        // subspan is undefined past the end of the row, so this test must come first. With offset
        // 10, size 4 and a 12-byte row, 14 > 12 and the field is null, not decoded from part of
        // its bytes.
        if (offset + size > row.size()) {
            out += "null";
            return;
        }
        const auto text = catalogue::packedDecimalText(row.subspan(offset, size), field.places);
        if (text) {
            appendJsonString(out, text.value());
        } else {
            out += "null";
        }
        return;
    }
    case FieldType::String: {
        auto text = readString(row, offset, size);
        if (text) {
            text->resize(withoutTrailingBlanks(*text).size());
        }
        return appendOptionalText(out, text);
    }
    case FieldType::CString: {
        return appendOptionalText(out, readCString(row, offset, size));
    }
    case FieldType::PString: {
        return appendOptionalText(out, readPString(row, offset, size));
    }
    // Unlike a decimal, a field cut off by the end of the row still shows the bytes it has: offset
    // 8 and size 6 in a 10-byte row give two bytes, four hex digits.
    default:
        if (offset >= row.size()) {
            out += "null";
            return;
        }
        return appendHex(out, row.subspan(offset, std::min(size, row.size() - offset)));
    }
}

// A declared element size wins; otherwise the total is shared out, so 20 bytes over 4 elements
// give 5. The test for elements > 0 keeps the division from dividing by zero.
std::size_t elementSizeOf(const storage::FieldDeclaration& field) {
    if (field.elementSize != 0) {
        return field.elementSize;
    }
    return field.elements > 0 ? field.totalSize / field.elements : field.totalSize;
}

} // namespace

std::string jsonRow(const storage::TableDeclaration& layout, std::span<const std::uint8_t> row,
                    std::uint32_t recordId, std::span<const std::vector<std::uint8_t>> memos) {
    // Because "_id" is there from the start, every later member can put a comma before itself
    // without asking whether it is the first.
    std::string out = "{\"_id\":" + std::to_string(recordId);
    for (const storage::FieldDeclaration& field : layout.fields) {
        if (field.type == FieldType::Group) {
            continue;
        }
        out.push_back(',');
        appendText(out, field.label);
        out.push_back(':');
        const std::size_t size = elementSizeOf(field);
        // A count of 0 or 1 means a plain field, written without brackets.
        if (field.elements <= 1) {
            appendElement(out, field, row, field.offset, size);
            continue;
        }
        out.push_back('[');
        for (std::size_t i = 0; i < field.elements; ++i) {
            if (i != 0) {
                out.push_back(',');
            }
            // Elements lie one after another: with a field offset of 12 and a size of 4, the third
            // element (i = 2) starts at 20.
            appendElement(out, field, row, field.offset + i * size, size);
        }
        out.push_back(']');
    }
    // Buffers and declarations are matched by position alone, so when the counts differ no memo is
    // written.
    if (memos.size() == layout.memos.size()) {
        for (std::size_t i = 0; i < memos.size(); ++i) {
            const storage::MemoDeclaration& memo = layout.memos[i];
            out.push_back(',');
            appendText(out, memo.label);
            out.push_back(':');
            if (memo.binary || memo.blob) {
                appendHex(out, memos[i]);
            } else {
                const std::string_view text(reinterpret_cast<const char*>(memos[i].data()),
                                            memos[i].size());
                appendText(out, withoutTrailingBlanks(text));
            }
        }
    }
    out.push_back('}');
    return out;
}

} // namespace shv::tool
