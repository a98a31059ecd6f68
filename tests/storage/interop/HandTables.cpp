/*
 * Builds test tables in memory as raw record bytes plus a stored definition, ready for a hand
 * writer to lay into files. Both row() functions fill a record through packedDecimal, putString
 * and putLong, and both table() functions gather such rows by record id beside fields and keys
 * given as stored codes. For people, the offsets are spelled out in row(), fromRow(), table() and
 * declaration(), and these four must agree. For books, offsets, sizes and keys come from the
 * catalogue's own description, and sampleBooks() supplies rows with ids for table(). Equal
 * arguments give equal tables.
 */
#include "HandTables.h"

#include "catalogue/BookTable.h"

#include <cctype>
#include <cstring>

namespace shv::storage::interop {

// Takes decimal digits off the magnitude, lowest first, and fills the bytes from the last one
// backwards: 1250 gives 00 00 12 50 and -350 gives F0 00 03 50. Digits above the seventh are
// dropped, so the range is 9999999 either way.
Bytes packedDecimal(std::int32_t hundredths) {
    const bool negative = hundredths < 0;
    std::uint32_t digits = static_cast<std::uint32_t>(negative ? -hundredths : hundredths);
    Bytes b(4, 0);
    // Nibbles from the right: 7 digits, then the sign nibble.
    for (int nibble = 0; nibble < 7; ++nibble) {
        const auto d = static_cast<std::uint8_t>(digits % 10);
        digits /= 10;
        // Nibbles 0 and 1 share byte 3; nibble 6 is the low half of byte 0, which leaves its high
        // half for the sign.
        const std::size_t byte = 3 - static_cast<std::size_t>(nibble / 2);
        b[byte] = static_cast<std::uint8_t>(b[byte] | (nibble % 2 == 0 ? d : d << 4));
    }
    if (negative)
        b[0] = static_cast<std::uint8_t>(b[0] | 0xF0);
    return b;
}

// Text longer than size is cut. The row must already reach offset + size, because bytes are
// assigned in place and the row does not grow.
void putString(Bytes& row, std::size_t offset, std::size_t size, const std::string& text) {
    for (std::size_t i = 0; i < size; ++i)
        row[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0x20;
}

// Low byte first whatever the host's byte order: -20 becomes EC FF FF FF.
void putLong(Bytes& row, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        row[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

namespace people {

Bytes row(const Person& person) {
    Bytes r(kRecordLength, 0);
    putString(r, 0, 20, person.name);
    putLong(r, 20, person.age);
    const Bytes price = packedDecimal(person.priceCents);
    std::copy(price.begin(), price.end(), r.begin() + 24);
    r[28] = person.flag;
    return r;
}

Person fromRow(std::span<const std::uint8_t> r) {
    Person p;
    p.name.assign(r.begin(), r.begin() + 20);
    // For an all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    p.name.erase(p.name.find_last_not_of(' ') + 1);
    std::uint32_t age = 0;
    for (std::size_t i = 0; i < 4; ++i)
        age |= static_cast<std::uint32_t>(r[20 + i]) << (8 * i);
    p.age = static_cast<std::int32_t>(age);
    std::int32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t b = r[24 + i];
        // The first byte's high nibble is the sign, so it must not enter the value as a digit.
        if (i > 0)
            value = value * 10 + (b >> 4);
        value = value * 10 + (b & 0x0F);
    }
    // Tests for nonzero rather than F, because table() also writes D as a negative sign.
    p.priceCents = (r[24] >> 4) != 0 ? -value : value;
    p.flag = r[28];
    return p;
}

HandTable table(std::string storedName, std::uint32_t tableId, std::uint32_t firstId,
                std::size_t count) {
    HandTable t;
    t.storedName = std::move(storedName);
    t.tableId = tableId;
    t.recordLength = kRecordLength;
    t.fields = {
        {"PEO:NAME", code::kString, 0, 20, 0, std::string("@s20")},
        // A field stored under its external name: a reader takes the layout, not the names.
        {"Age", code::kLong, 20, 4, 0, std::nullopt},
        {"PEO:PRICE", code::kDecimal, 24, 4, 2, std::nullopt},
        {"PEO:FLAG", code::kByte, 28, 1, 0, std::nullopt},
    };
    // Order matters: kNameKey to kFlagNameKey are positions in this list. Components name fields
    // by position, so {3, false}, {0, false} means FLAG, then NAME.
    t.keys = {
        {std::nullopt, "PEO:NAMEKEY", flag::kNoCase, {{0, false}}},
        {std::nullopt, "PEO:AGEKEY", flag::kDuplicates, {{1, false}}},
        {std::nullopt, "PEO:PRICEKEY", flag::kDuplicates, {{2, true}}},
        {std::string("FlagName"),
         "PEO:FLAGNAMEKEY",
         flag::kDuplicates | flag::kOptional,
         {{3, false}, {0, false}}},
    };
    static const char* const stems[] = {"anna", "Bert", "carla", "Dora", "emil", "Fritz",
                                        "gina", "Hugo", "ida",   "Jan",  "kurt", "Lena"};
    std::uint32_t id = firstId;
    for (std::size_t i = 0; i < count; ++i) {
        Person p;
        // One x per finished round through the stems keeps names distinct even when case is
        // ignored, as the unique key 0 needs: row 0 is anna, row 12 annax, row 24 annaxx.
        p.name = std::string(stems[i % 12]) + (i >= 12 ? std::string(i / 12, 'x') : "");
        if (i % 5 == 3)
            p.name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p.name[0])));
        p.age = static_cast<std::int32_t>(i % 7) * 9 - 20; // negative ages sort first
        // Eleven prices from -500 to 750, out of order: rows 0 to 3 get -500, 0, 500 and -375.
        p.priceCents = static_cast<std::int32_t>((i * 37) % 11) * 125 - 500;
        p.flag = static_cast<std::uint8_t>(i % 3);
        if (i % 4 == 1)
            p.flag = 0; // with a name still gives an optional entry
        if (i + 1 == count && count > 1) {
            p.name.clear(); // blank name and flag 0: no entry in the optional key
            p.flag = 0;
        }
        Bytes r = row(p);
        // Has to follow row(), which writes F: row 3 with -375 changes from F0 00 03 75 to D0 00
        // 03 75, the same value.
        if (p.priceCents < 0 && i % 2 == 1)
            r[24] = static_cast<std::uint8_t>(0xD0 | (r[24] & 0x0F)); // any nonzero sign nibble
        t.rows[id] = r;
        // From firstId 7 the ids run 7, 8, 10, 13, 14.
        id += 1 + static_cast<std::uint32_t>(i % 3); // gaps: ids of rows deleted long ago
    }
    return t;
}

// Layout and key components match table(), but the names do not all match: the stored field "Age"
// is PEO:AGE here, and the stored external name "FlagName" is not declared.
TableDeclaration declaration() {
    TableDeclaration d;
    d.recordLength = kRecordLength;
    d.fields = {
        {FieldType::String, 0, "PEO:NAME", std::nullopt, 1, 20, 20, 0, "", 0},
        {FieldType::Long, 20, "PEO:AGE", std::nullopt, 1, 4, 4, 0, "", 0},
        {FieldType::Decimal, 24, "PEO:PRICE", std::nullopt, 1, 4, 4, 2, "", 0},
        {FieldType::Byte, 28, "PEO:FLAG", std::nullopt, 1, 1, 1, 0, "", 0},
    };
    d.keys = {
        {std::nullopt, "PEO:NAMEKEY", keyattr::kNoCase, {{0, false}}},
        {std::nullopt, "PEO:AGEKEY", keyattr::kDuplicates, {{1, false}}},
        {std::nullopt, "PEO:PRICEKEY", keyattr::kDuplicates, {{2, true}}},
        {std::nullopt,
         "PEO:FLAGNAMEKEY",
         keyattr::kDuplicates | keyattr::kOptional,
         {{3, false}, {0, false}}},
    };
    return d;
}

} // namespace people

namespace books {

namespace {
const catalogue::FieldInfo& field(std::uint16_t n) {
    return catalogue::kBookFields[n];
}
void putField(Bytes& r, std::uint16_t n, const std::string& text) {
    putString(r, field(n).offset, field(n).size, text);
}
} // namespace

Bytes row(const Book& book) {
    using namespace catalogue::bookfield;
    // Blanks first, then zeros for numbers, then the values: run later, the loop would wipe prices
    // and dates already stored. Groups are skipped like strings and keep their blanks.
    Bytes r(catalogue::kBookRecordSize, 0x20);
    // Numbers are zero unless set.
    for (const catalogue::FieldInfo& f : catalogue::kBookFields)
        if (f.type != FieldType::String && f.type != FieldType::Group)
            std::fill_n(r.begin() + f.offset, f.size, std::uint8_t{0});
    putField(r, TITLE, book.title);
    putField(r, CATEGORY, book.category);
    putField(r, AUTHOR, book.author);
    putField(r, LOCATION, book.location);
    putField(r, ISBN, book.isbn);
    putField(r, CONTENTS, book.contents);
    const Bytes price = packedDecimal(book.priceCents);
    std::copy(price.begin(), price.end(), r.begin() + field(BUYPRICE).offset);
    // VALUE is derived as twice the price, so -350 gives -700.
    const Bytes value = packedDecimal(book.priceCents * 2);
    std::copy(value.begin(), value.end(), r.begin() + field(VALUE).offset);
    r[field(DELETED).offset] = book.deleted;
    putLong(r, field(CREATEDDATE).offset, book.createdDate);
    putLong(r, field(CREATEDTIME).offset, book.createdTime);
    putLong(r, field(CHANGEDDATE).offset, book.createdDate + 3);
    putLong(r, field(CHANGEDTIME).offset, book.createdTime + 100);
    return r;
}

HandTable table(std::string storedName, std::uint32_t tableId,
                const std::vector<std::pair<std::uint32_t, Book>>& rows) {
    HandTable t;
    t.storedName = std::move(storedName);
    t.tableId = tableId;
    t.recordLength = static_cast<std::uint16_t>(catalogue::kBookRecordSize);
    // Names, offsets and sizes from the book record; the stream bytes are written here.
    for (const catalogue::FieldInfo& f : catalogue::kBookFields) {
        HandField h;
        h.name = "MOV:" + std::string(f.name);
        // The enum value is stored unchanged, so FieldType's values must equal the stored type
        // codes.
        h.type = static_cast<std::uint8_t>(f.type);
        h.offset = f.offset;
        h.size = f.size;
        h.places = f.type == FieldType::Decimal ? std::uint8_t{2} : std::uint8_t{0};
        h.picture = std::string(); // empty: 00 00
        t.fields.push_back(h);
    }
    for (const catalogue::KeyInfo& k : catalogue::kBookKeys) {
        HandKey h;
        h.label = "MOV:" + std::string(k.name);
        std::uint8_t flags = 0;
        // Catalogue attribute bits are translated one by one and other bits are dropped. 0x4001
        // becomes 0x21 for a key with components and 0x61 for one without.
        if (k.attributes & 0x0001)
            flags |= flag::kDuplicates;
        if (k.attributes & 0x0002)
            flags |= flag::kOptional;
        if (k.attributes & 0x0004)
            flags |= flag::kNoCase;
        if (k.attributes & 0x4000)
            flags |= k.componentCount == 0 ? flag::kBuildOnly | flag::kRunTime : flag::kBuildOnly;
        h.flags = flags;
        for (std::size_t c = 0; c < k.componentCount; ++c)
            h.components.push_back({k.components[c], false});
        t.keys.push_back(h);
    }
    for (const auto& [id, book] : rows)
        t.rows[id] = row(book);
    return t;
}

std::vector<std::pair<std::uint32_t, Book>> sampleBooks(std::uint32_t firstId) {
    // "dune" and "Dune" are equal once case is ignored and share a creation date; only their
    // times, 600 and 601, order them by creation.
    std::vector<Book> list = {
        {"The Hobbit", "Fantasy", "Tolkien", "Shelf 1", "0-261-10221-4", "There and back again",
         1250, 0, 80000, 500},
        {"dune", "Science Fiction", "Herbert", "Shelf 2", "", "Arrakis", 899, 0, 80001, 600},
        {"Dune", "Science Fiction", "Herbert", "", "0-441-17271-7", "", 1099, 0, 80001, 601},
        {"a Wizard of Earthsea", "Fantasy", "Le Guin", "Shelf 1", "", std::string(900, 'w'), 0, 0,
         80002, 700},
        {"Zen and the Art", "", "pirsig", "Box", "", "", -350, 0, 80003, 800},
        {"Old version", "Misc", "Nobody", "", "", "", 100, 1, 79000, 1},
        {"", "", "", "", "", "", 0, 0, 0, 0}, // the catalogue's header record: blank title
        {"emma", "Classics", "Austen", "Shelf 3", "", "Highbury", 500, 0, 80004, 900},
    };
    std::vector<std::pair<std::uint32_t, Book>> rows;
    std::uint32_t id = firstId;
    for (const Book& b : list) {
        rows.emplace_back(id, b);
        // Leaves an unused id between neighbours: firstId 1 gives 1, 3, 5 and so on to 15.
        id += 2;
    }
    return rows;
}

} // namespace books

} // namespace shv::storage::interop
