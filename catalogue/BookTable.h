#pragma once

#include "catalogue/BookRecord.h"
#include "catalogue/FieldTable.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shv::catalogue {

// Field numbers of the book record, counting from 0 in declaration order with the two groups
// included, as a table definition numbers them (MOV:TITLE is 0, MOV:CREATEDDATE is 25).
namespace bookfield {
enum : std::uint16_t {
    TITLE,
    BUYDATE,
    BUYPRICE,
    GIVENTO,
    DATEGIVEN,
    CATEGORY,
    AUTHOR,
    REVIEW,
    LOCATION,
    LENGTH,
    EDITION,
    VALUE,
    ISBN,
    COPYDATE,
    PRINTDATE,
    CUSTOM1,
    PUBLISHER,
    CUSTOM2,
    CONDITION,
    RATING,
    LENTTO,
    DATELENT,
    GRAPHICFILE,
    DELETED,
    CREATED,
    CREATEDDATE,
    CREATEDTIME,
    CHANGED,
    CHANGEDDATE,
    CHANGEDTIME,
    AUTHORKEY,
    STAR2KEY,
    STAR3KEY,
    TITLEKEY,
    LISTBYSTARS,
    CONTENTS,
    CAST,
    COUNT
};
} // namespace bookfield

namespace detail {
constexpr FieldInfo stringField(std::string_view name, std::size_t offset, std::size_t size) {
    return {name,
            FieldType::String,
            static_cast<std::uint16_t>(offset),
            static_cast<std::uint16_t>(size),
            0,
            0,
            0,
            static_cast<std::uint16_t>(size)};
}
constexpr FieldInfo plainField(std::string_view name, FieldType type, std::size_t offset,
                               std::size_t size, std::uint8_t nesting = 0) {
    return {
        name,    type, static_cast<std::uint16_t>(offset), static_cast<std::uint16_t>(size), 0, 0,
        nesting, 0};
}
constexpr FieldInfo decimalField(std::string_view name, std::size_t offset) {
    return {name,
            FieldType::Decimal,
            static_cast<std::uint16_t>(offset),
            sizeof(Decimal72),
            Decimal72::precision,
            Decimal72::places,
            0,
            0};
}
} // namespace detail

#define SHV_STRING(NAME)                                                                           \
    detail::stringField(#NAME, offsetof(BookRecord, NAME), sizeof(BookRecord::NAME))
#define SHV_DECIMAL(NAME) detail::decimalField(#NAME, offsetof(BookRecord, NAME))
#define SHV_GROUP(NAME)                                                                            \
    detail::plainField(#NAME, FieldType::Group, offsetof(BookRecord, NAME),                        \
                       sizeof(DateTimeGroup)),                                                     \
        detail::plainField(#NAME "DATE", FieldType::Long,                                          \
                           offsetof(BookRecord, NAME) + offsetof(DateTimeGroup, DATE), 4, 1),      \
        detail::plainField(#NAME "TIME", FieldType::Long,                                          \
                           offsetof(BookRecord, NAME) + offsetof(DateTimeGroup, TIME), 4, 1)

// The 37 fields of the book record in storage order.
inline constexpr std::array<FieldInfo, bookfield::COUNT> kBookFields = {
    SHV_STRING(TITLE),
    SHV_STRING(BUYDATE),
    SHV_DECIMAL(BUYPRICE),
    SHV_STRING(GIVENTO),
    SHV_STRING(DATEGIVEN),
    SHV_STRING(CATEGORY),
    SHV_STRING(AUTHOR),
    SHV_STRING(REVIEW),
    SHV_STRING(LOCATION),
    SHV_STRING(LENGTH),
    SHV_STRING(EDITION),
    SHV_DECIMAL(VALUE),
    SHV_STRING(ISBN),
    SHV_STRING(COPYDATE),
    SHV_STRING(PRINTDATE),
    SHV_STRING(CUSTOM1),
    SHV_STRING(PUBLISHER),
    SHV_STRING(CUSTOM2),
    SHV_STRING(CONDITION),
    SHV_STRING(RATING),
    SHV_STRING(LENTTO),
    SHV_STRING(DATELENT),
    SHV_STRING(GRAPHICFILE),
    detail::plainField("DELETED", FieldType::Byte, offsetof(BookRecord, DELETED), 1),
    SHV_GROUP(CREATED),
    SHV_GROUP(CHANGED),
    SHV_STRING(AUTHORKEY),
    SHV_STRING(STAR2KEY),
    SHV_STRING(STAR3KEY),
    SHV_STRING(TITLEKEY),
    detail::plainField("LISTBYSTARS", FieldType::Byte, offsetof(BookRecord, LISTBYSTARS), 1),
    SHV_STRING(CONTENTS),
    SHV_STRING(CAST),
};

#undef SHV_STRING
#undef SHV_DECIMAL
#undef SHV_GROUP

namespace detail {
// Every field that is not a group starts where the one before it ended, each group covers
// exactly the fields after it, and the last field ends at the record's end.
constexpr bool fieldsTileRecord() {
    std::size_t end = 0;
    for (std::size_t i = 0; i < kBookFields.size(); ++i) {
        const FieldInfo& field = kBookFields[i];
        if (field.type == FieldType::Group) {
            if (field.offset != end ||
                field.size != kBookFields[i + 1].size + kBookFields[i + 2].size) {
                return false;
            }
            continue;
        }
        if (field.offset != end) {
            return false;
        }
        end += field.size;
    }
    return end == kBookRecordSize;
}
} // namespace detail
static_assert(detail::fieldsTileRecord());
static_assert(kBookFields[bookfield::CREATEDDATE].name == "CREATEDDATE");
static_assert(kBookFields[bookfield::CAST].offset == 6516);

// The 24 keys of the book table in declaration order (key numbers 0 to 23).
inline constexpr std::array<KeyInfo, 24> kBookKeys = [] {
    using namespace bookfield;
    constexpr std::uint32_t k7 = keyattr::kDuplicates | keyattr::kOptional | keyattr::kNoCase;
    constexpr std::uint32_t kIndex7 = keyattr::kIndex | k7;
    return std::array<KeyInfo, 24>{{
        {"CREATEDKEY", keyattr::kDuplicates, 3, {CREATEDDATE, CREATEDTIME, DELETED}},
        {"DELETEKEY", k7, 1, {DELETED}},
        {"STARSKEY", kIndex7, 0, {}},
        {"GIVENTOKEY", k7, 2, {GIVENTO, TITLE}},
        {"DATEGIVENKEY", k7, 2, {DATEGIVEN, TITLE}},
        {"LENTTOKEY", k7, 2, {LENTTO, DATELENT}},
        {"DATELENTKEY", k7, 2, {DATELENT, LENTTO}},
        {"STARSKEYKEY", kIndex7, 0, {}},
        {"TITLEKEYKEY", k7, 3, {TITLE, CATEGORY, AUTHOR}},
        {"AUTHORKEYKEY", k7, 3, {AUTHOR, TITLE, CATEGORY}},
        {"LOCATIONKEY", k7, 3, {LOCATION, TITLE, CATEGORY}},
        {"EDITIONKEY", k7, 3, {EDITION, TITLE, CATEGORY}},
        {"COPYDATEKEY", k7, 2, {COPYDATE, TITLE}},
        {"CATEGORYKEY", k7, 2, {CATEGORY, TITLE}},
        {"REVIEWKEY", k7, 2, {REVIEW, TITLE}},
        {"CUSTOM2KEY", k7, 2, {CUSTOM2, TITLE}},
        {"LENGTHKEY", k7, 2, {LENGTH, TITLE}},
        {"PUBLISHERKEY", k7, 2, {PUBLISHER, TITLE}},
        {"PRINTDATEKEY", k7, 2, {PRINTDATE, TITLE}},
        {"ISBNKEY", k7, 2, {ISBN, TITLE}},
        {"CUSTOM1KEY", k7, 2, {CUSTOM1, TITLE}},
        {"CONDITIONKEY", k7, 2, {CONDITION, TITLE}},
        {"RATINGKEY", k7, 2, {RATING, TITLE}},
        {"VALUEKEY", k7, 2, {VALUE, TITLE}},
    }};
}();

static_assert(kBookKeys[1].attributes == 7 && kBookKeys[2].attributes == 0x4007);
static_assert(keyFlagsFromAttributes(kBookKeys[0].attributes, 3) == 0x01);
static_assert(keyFlagsFromAttributes(kBookKeys[1].attributes, 1) == 0x07);
static_assert(keyFlagsFromAttributes(kBookKeys[2].attributes, 0) == 0x67);

// A declaration of the book table under one label and prefix: REELVARIUM (MOV) is the table of
// the main window and the reports, REELVARIUM1 (IN) the second declaration the conversions use.
// Both have the same fields, sizes and keys; only the labels differ ("IN:TITLE").
struct BookTableDeclaration {
    std::string_view label;
    std::string_view prefix;
    std::size_t recordSize;
    std::span<const FieldInfo> fields;
    std::span<const KeyInfo> keys;

    std::string fieldLabel(std::size_t fieldNumber) const; // "MOV:TITLE"
    std::string keyLabel(std::size_t keyNumber) const;     // "MOV:TITLEKEYKEY"
    // The field number of a label ("MOV:TITLE", or the bare name "TITLE"); letters match
    // without regard to case.
    std::optional<std::uint16_t> fieldNumber(std::string_view labelText) const;
};

inline constexpr BookTableDeclaration kReelvarium{"REELVARIUM", "MOV", kBookRecordSize, kBookFields,
                                                  kBookKeys};
inline constexpr BookTableDeclaration kReelvarium1{"REELVARIUM1", "IN", kBookRecordSize,
                                                   kBookFields, kBookKeys};

} // namespace shv::catalogue
