#pragma once

#include "catalogue/DecimalField.h"
#include "catalogue/FixedString.h"
#include "catalogue/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace shv::catalogue {

// A GROUP of a date and a time (MOV:CREATED, MOV:CHANGED): a day number and a time number.
// One type serves both groups, so a group can be copied as a whole (MOV.CHANGED = MOV.CREATED).
struct DateTimeGroup {
    LongField DATE;
    LongField TIME;
    friend bool operator==(const DateTimeGroup& a, const DateTimeGroup& b) {
        return a.DATE.bytes == b.DATE.bytes && a.TIME.bytes == b.TIME.bytes;
    }
};

// The book record (table REELVARIUM, prefix MOV; the same layout serves REELVARIUM1, prefix
// IN). Members are the fields in storage order, each held as its exact bytes, so the struct is
// the row image itself: 14516 bytes, no padding, alignment 1.
//
// The two GROUP fields are nested structs: MOV.CREATED is the group, and its fields are
// reached either as MOV.CREATED.DATE or through the accessors MOV.CREATEDDATE() and
// MOV.CREATEDTIME() (likewise CHANGED). A default-constructed record is cleared: blank strings
// and zero numbers.
struct BookRecord {
    FixedString<100> TITLE;
    FixedString<20> BUYDATE; // text date
    Decimal72 BUYPRICE;
    FixedString<50> GIVENTO;
    FixedString<20> DATEGIVEN; // text date
    FixedString<80> CATEGORY;
    FixedString<80> AUTHOR;
    FixedString<15> REVIEW;
    FixedString<80> LOCATION;
    FixedString<25> LENGTH;
    FixedString<80> EDITION;
    Decimal72 VALUE;
    FixedString<50> ISBN;
    FixedString<50> COPYDATE;
    FixedString<50> PRINTDATE;
    FixedString<50> CUSTOM1;
    FixedString<80> PUBLISHER;
    FixedString<50> CUSTOM2;
    FixedString<80> CONDITION;
    FixedString<10> RATING;
    FixedString<80> LENTTO;
    FixedString<30> DATELENT; // text date
    FixedString<120> GRAPHICFILE;
    std::uint8_t DELETED = 0;
    DateTimeGroup CREATED;
    DateTimeGroup CHANGED;
    FixedString<80> AUTHORKEY;
    FixedString<80> STAR2KEY;
    FixedString<80> STAR3KEY;
    FixedString<50> TITLEKEY;
    std::uint8_t LISTBYSTARS = 0;
    FixedString<5000> CONTENTS;
    FixedString<8000> CAST;

    LongField& CREATEDDATE() { return CREATED.DATE; }
    LongField& CREATEDTIME() { return CREATED.TIME; }
    LongField& CHANGEDDATE() { return CHANGED.DATE; }
    LongField& CHANGEDTIME() { return CHANGED.TIME; }
    const LongField& CREATEDDATE() const { return CREATED.DATE; }
    const LongField& CREATEDTIME() const { return CREATED.TIME; }
    const LongField& CHANGEDDATE() const { return CHANGED.DATE; }
    const LongField& CHANGEDTIME() const { return CHANGED.TIME; }

    // Clears every field: blank strings, zero numbers.
    void clear() { *this = BookRecord(); }
};

constexpr std::size_t kBookRecordSize = 14516;

static_assert(std::is_standard_layout_v<BookRecord>);
static_assert(std::is_trivially_copyable_v<BookRecord>);
static_assert(alignof(BookRecord) == 1);
static_assert(sizeof(BookRecord) == kBookRecordSize);
static_assert(offsetof(BookRecord, TITLE) == 0);
static_assert(offsetof(BookRecord, BUYPRICE) == 120);
static_assert(offsetof(BookRecord, CATEGORY) == 194);
static_assert(offsetof(BookRecord, VALUE) == 554);
static_assert(offsetof(BookRecord, GRAPHICFILE) == 1088);
static_assert(offsetof(BookRecord, DELETED) == 1208);
static_assert(offsetof(BookRecord, CREATED) == 1209);
static_assert(offsetof(BookRecord, CHANGED) == 1217);
static_assert(offsetof(BookRecord, AUTHORKEY) == 1225);
static_assert(offsetof(BookRecord, TITLEKEY) == 1465);
static_assert(offsetof(BookRecord, LISTBYSTARS) == 1515);
static_assert(offsetof(BookRecord, CONTENTS) == 1516);
static_assert(offsetof(BookRecord, CAST) == 6516);

// The record's bytes as stored in a row (the object representation; the layout is exact).
inline std::span<std::uint8_t, kBookRecordSize> recordBytes(BookRecord& record) {
    return std::span<std::uint8_t, kBookRecordSize>(reinterpret_cast<std::uint8_t*>(&record),
                                                    kBookRecordSize);
}
inline std::span<const std::uint8_t, kBookRecordSize> recordBytes(const BookRecord& record) {
    return std::span<const std::uint8_t, kBookRecordSize>(
        reinterpret_cast<const std::uint8_t*>(&record), kBookRecordSize);
}

// The scratch record CHANGE (prefix CHG): a record image the size of the book record, never
// stored in a file. It holds the edited book aside during a save and the image that the find
// searches; both jobs copy all 14516 bytes.
struct ChangeRecord {
    std::array<std::uint8_t, kBookRecordSize> RECORD{};

    void copyFrom(const BookRecord& book) {
        std::memcpy(RECORD.data(), recordBytes(book).data(), kBookRecordSize);
    }
    void copyTo(BookRecord& book) const {
        std::memcpy(recordBytes(book).data(), RECORD.data(), kBookRecordSize);
    }
    std::string_view text() const {
        return {reinterpret_cast<const char*>(RECORD.data()), kBookRecordSize};
    }
};

static_assert(sizeof(ChangeRecord) == kBookRecordSize);

} // namespace shv::catalogue
