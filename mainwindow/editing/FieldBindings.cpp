/*
 * Converts between the bytes of a book record and the text of its entries. A table gives each
 * entry the offset and size of its record field, so the same few helpers serve every field by
 * copying bytes, and the field's type picks the conversion. Storing parses first and writes last,
 * which is what leaves the record untouched on a refusal. The picture handed to shownValue() and
 * storeValue() should come from bindingPicture(), because std::get throws when the picture's kind
 * does not match the field's type.
 */
#include "mainwindow/editing/FieldBindings.h"

#include "catalogue/TextDate.h"
#include "mainwindow/secondary/RecordText.h"
#include "platform/PictureEntry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace shv::mainwindow::editing {

using catalogue::BookRecord;
using catalogue::Outcome;

namespace {

// The view points into `book`, spans the whole field with its padding blanks and has no
// terminating zero, so it must not outlive the record.
std::string_view storedBytes(const FieldBinding& field, const BookRecord& book) {
    return {reinterpret_cast<const char*>(catalogue::recordBytes(book).data()) + field.offset,
            field.size};
}

// Fills the whole field: "ABC" in a field of five bytes becomes "ABC" and two blanks. Without the
// blanks the tail of a longer earlier value would remain. Text beyond the field's size is cut, so
// it cannot run into the next field.
void storeBytes(const FieldBinding& field, std::string_view text, BookRecord& book) {
    char* bytes = reinterpret_cast<char*>(catalogue::recordBytes(book).data()) + field.offset;
    const std::size_t count = std::min(text.size(), field.size);
    std::memcpy(bytes, text.data(), count);
    std::memset(bytes + count, ' ', field.size - count);
}

// The number of bytes copied is that of Decimal72, not field.size, so an Amount binding has to
// name a field at least that large.
catalogue::Decimal72 amountIn(const FieldBinding& field, const BookRecord& book) {
    catalogue::Decimal72 amount;
    std::memcpy(amount.bytes.data(), catalogue::recordBytes(book).data() + field.offset,
                amount.bytes.size());
    return amount;
}

Outcome storeText(const FieldBinding& field, const catalogue::Picture& picture,
                  std::string_view typed, BookRecord& book) {
    const auto* text = std::get_if<catalogue::TextPicture>(&picture);
    // The narrower of picture and field wins: a picture of 40 characters on a field of 30 bytes is
    // parsed with a width of 30.
    const std::size_t width = std::min(text != nullptr ? text->width : field.size, field.size);
    const auto read = catalogue::parseText(catalogue::TextPicture{width}, typed);
    if (!read) {
        return read.outcome();
    }
    storeBytes(field, read.value(), book);
    return Outcome::success();
}

Outcome storeAmount(const FieldBinding& field, const catalogue::Picture& picture,
                    std::string_view typed, BookRecord& book) {
    const auto read = catalogue::parseNumber(std::get<catalogue::NumberPicture>(picture), typed);
    if (!read) {
        return read.outcome();
    }
    catalogue::Decimal72 amount;
    // The parsed number may still not fit the decimal, so set() is checked before a byte of the
    // record changes.
    if (const Outcome held = amount.set(read.value()); !held) {
        return held;
    }
    std::memcpy(catalogue::recordBytes(book).data() + field.offset, amount.bytes.data(),
                amount.bytes.size());
    return Outcome::success();
}

Outcome storeTextDate(const FieldBinding& field, std::string_view typed, BookRecord& book) {
    const auto digits = catalogue::textDateFromTyped(typed, catalogue::currentYear());
    if (!digits) {
        return digits.outcome();
    }
    // The record receives the digits made from the typed date, not the typed text itself, padded
    // with blanks like other text.
    storeBytes(field, digits.value(), book);
    return Outcome::success();
}

} // namespace

// One binding: the entry ?MOV:NAME and the place and size of the field NAME in the record.
#define SHV_BIND(NAME, TYPE)                                                                       \
    FieldBinding {                                                                                 \
        QStringLiteral("?MOV:" #NAME), FieldType::TYPE, offsetof(BookRecord, NAME),                \
            sizeof(BookRecord::NAME)                                                               \
    }

// Built once, on the first call, and never changed, so pointers to its entries (EntryFields keeps
// them) stay valid. SHV_BIND(TITLE, Text) takes label, offset and size from the one name. The
// order here is also the order in which collect() reads the fields, and so decides which of two
// bad texts is refused first.
const std::vector<FieldBinding>& fieldBindings() {
    static const std::vector<FieldBinding> bindings{
        SHV_BIND(TITLE, Text),      SHV_BIND(CATEGORY, Text),  SHV_BIND(AUTHOR, Text),
        SHV_BIND(REVIEW, Text),     SHV_BIND(LOCATION, Text),  SHV_BIND(LENGTH, Text),
        SHV_BIND(EDITION, Text),    SHV_BIND(VALUE, Amount),   SHV_BIND(ISBN, Text),
        SHV_BIND(COPYDATE, Text),   SHV_BIND(PRINTDATE, Text), SHV_BIND(CUSTOM1, Text),
        SHV_BIND(PUBLISHER, Text),  SHV_BIND(CUSTOM2, Text),   SHV_BIND(CONDITION, Text),
        SHV_BIND(BUYPRICE, Amount), SHV_BIND(RATING, Text),    SHV_BIND(BUYDATE, TextDate),
    };
    return bindings;
}

#undef SHV_BIND

// Guarantees a picture of the kind the field's type needs, which lets the functions below use
// std::get without checking. A layout picture that cannot be parsed, or a number picture on a text
// field, gives way to the type's own.
catalogue::Picture bindingPicture(const FieldBinding& field, const QString& layoutPicture) {
    const auto picture = catalogue::parsePicture(layoutPicture.toStdString());
    switch (field.type) {
    case FieldType::Text:
        if (picture && std::holds_alternative<catalogue::TextPicture>(picture.value())) {
            return picture.value();
        }
        return catalogue::TextPicture{field.size};
    case FieldType::Amount:
        if (picture && std::holds_alternative<catalogue::NumberPicture>(picture.value())) {
            return picture.value();
        }
        return catalogue::numberPicture("N$9.2B").value();
    case FieldType::TextDate:
        // Dates ignore the layout's picture altogether.
        break;
    }
    return catalogue::DatePicture{};
}

int bindingInputLimit(const FieldBinding& field, const catalogue::Picture& picture) {
    const int limit = platform::pictureInputLimit(picture);
    // Only for text does a byte of the record stand for one character. An amount's size counts the
    // bytes of its stored number, which says nothing about how many digits, commas and signs are
    // typed.
    if (field.type == FieldType::Text) {
        return std::min(limit, static_cast<int>(field.size));
    }
    return limit;
}

QString shownValue(const FieldBinding& field, const catalogue::Picture& picture,
                   const BookRecord& book) {
    const std::string_view stored = storedBytes(field, book);
    switch (field.type) {
    case FieldType::Text:
        return secondary::shownText(
            catalogue::formatText(std::get<catalogue::TextPicture>(picture), stored));
    case FieldType::Amount: {
        const auto value = amountIn(field, book).get();
        // An amount whose bytes cannot be read is shown as an empty entry. That empty text becomes
        // the accepted one, so the stored bytes stay until the user types something.
        if (!value) {
            return {};
        }
        const std::string shown =
            catalogue::formatNumber(std::get<catalogue::NumberPicture>(picture), value.value());
        return QString::fromStdString(std::string(storage::withoutBlanks(shown)));
    }
    case FieldType::TextDate:
        break;
    }
    return secondary::shownText(catalogue::textDateShown(stored));
}

Outcome storeValue(const FieldBinding& field, const catalogue::Picture& picture,
                   const QString& typed, BookRecord& book) {
    // Every field keeps Windows-1252 bytes: a character without one is refused by name before
    // the picture reads the text.
    const auto bytes = secondary::storedText(typed);
    if (!bytes) {
        return bytes.outcome();
    }
    // For an Amount, "12.5" is parsed to a number, packed into a Decimal72 and copied to the
    // field's offset; shownValue() then gives it back as the picture writes it.
    switch (field.type) {
    case FieldType::Text:
        return storeText(field, picture, bytes.value(), book);
    case FieldType::Amount:
        return storeAmount(field, picture, bytes.value(), book);
    case FieldType::TextDate:
        break;
    }
    return storeTextDate(field, bytes.value(), book);
}

} // namespace shv::mainwindow::editing
