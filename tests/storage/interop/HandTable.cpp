/*
 * Produces the entries that one table contributes to the file: index entries, data rows, counts,
 * the definition in blocks, an optional collation and the table name. entries() gathers them,
 * using keyValue() to turn row fields into bytes whose plain unsigned order is the key order, and
 * definitionStream() for the description of fields and keys. The entries come out grouped by kind
 * and not sorted by key, so layOut() has to sort them.
 */
#include "HandTable.h"

#include <algorithm>

namespace shv::storage::interop {

namespace {

// Apart from the name entry, these bytes follow the table id, in the place where an index entry
// has its key number. Key numbers therefore have to stay below F3 to be distinct from them.
constexpr std::uint8_t kDataRow = 0xF3;
constexpr std::uint8_t kBookkeeping = 0xF6;
constexpr std::uint8_t kDefinitionBlock = 0xFA;
constexpr std::uint8_t kCollation = 0xFB;
constexpr std::uint8_t kTableName = 0xFE;

// A text of the definition stream: characters and a zero byte; absent 00 01, empty 00 00.
void putStreamText(Bytes& out, const std::optional<std::string>& text) {
    if (!text) {
        out.push_back(0);
        out.push_back(1);
    } else if (text->empty()) {
        out.push_back(0);
        out.push_back(0);
    } else {
        putText(out, *text);
        out.push_back(0);
    }
}

Bytes withTableId(std::uint32_t tableId, std::uint8_t kind) {
    Bytes b;
    putBe32(b, tableId);
    b.push_back(kind);
    return b;
}

HandEntry entry(Bytes key, const Bytes& value) {
    HandEntry e;
    // The length is taken before the key is moved and the value appended, because afterwards
    // nothing else marks where the key ends.
    e.keyLength = key.size();
    e.bytes = std::move(key);
    e.bytes.insert(e.bytes.end(), value.begin(), value.end());
    return e;
}

bool isBlankOrZero(std::uint8_t type, const std::uint8_t* bytes, std::size_t size) {
    const std::uint8_t empty = (type == code::kString || type == code::kGroup) ? 0x20 : 0x00;
    return std::all_of(bytes, bytes + size, [&](std::uint8_t b) { return b == empty; });
}

} // namespace

Bytes defaultCollationBytes() {
    // Four tables of 256 bytes and 128 bytes of expansion slots make 1152. The table at 512 swaps
    // case, so the slot for A holds a and the slot for a holds A; the one at 768 holds 1 for
    // capitals, 2 for small letters and 4 for digits.
    Bytes c(1152, 0);
    for (std::size_t i = 0; i < 256; ++i) {
        c[i] = static_cast<std::uint8_t>(i);       // sort table
        c[256 + i] = static_cast<std::uint8_t>(i); // OEM sort table
    }
    for (std::uint8_t ch = 'A'; ch <= 'Z'; ++ch) {
        const auto lower = static_cast<std::uint8_t>(ch - 'A' + 'a');
        c[512 + ch] = lower;
        c[512 + lower] = ch;
        c[768 + ch] = 1;
        c[768 + lower] = 2;
    }
    for (std::uint8_t ch = '0'; ch <= '9'; ++ch)
        c[768 + ch] = 4;
    return c; // the expansion slots stay empty
}

Bytes HandTable::definitionStream() const {
    Bytes out;
    putLe16(out, 1); // version 1: no BLOB memo
    putLe16(out, recordLength);
    putLe16(out, fields.size());
    putLe16(out, 0); // no memos
    putLe16(out, keys.size());
    for (std::size_t n = 0; n < fields.size(); ++n) {
        const HandField& f = fields[n];
        out.push_back(f.type);
        putLe16(out, f.offset);
        putStreamText(out, f.name);
        putLe16(out, 1); // not an array
        putLe16(out, f.size);
        putLe16(out, 0); // no field of these tables shares storage with an earlier one
        putLe16(out, n);
        if (f.type == code::kDecimal) {
            out.push_back(f.places);
            out.push_back(static_cast<std::uint8_t>(f.size));
        } else if (f.type == code::kString) {
            putLe16(out, f.size);
            putStreamText(out, f.picture);
        }
    }
    for (const HandKey& k : keys) {
        putStreamText(out, k.externalName);
        putStreamText(out, k.label);
        out.push_back(k.flags);
        putLe16(out, k.components.size());
        for (const HandKey::Component& c : k.components) {
            putLe16(out, c.field);
            putLe16(out, c.descending ? 1 : 0);
        }
    }
    return out;
}

std::optional<Bytes> HandTable::keyValue(std::size_t k, const Bytes& row) const {
    const HandKey& key = keys[k];
    Bytes value;
    bool anyFilled = false;
    for (const HandKey::Component& c : key.components) {
        const HandField& f = fields[c.field];
        Bytes part(row.begin() + f.offset, row.begin() + f.offset + f.size);
        // Tested on the raw row bytes, before the sign change, folding or inversion below alters
        // them.
        anyFilled = anyFilled || !isBlankOrZero(f.type, part.data(), part.size());
        bool invert = c.descending;
        switch (f.type) {
        case code::kLong:
            // Big-endian order with the sign bit flipped makes byte order equal to number order:
            // -1 becomes 7F FF FF FF and 1 becomes 80 00 00 01.
            std::reverse(part.begin(), part.end());
            part[0] ^= 0x80;
            break;
        case code::kDecimal:
            // A non-zero high half of the first byte marks a negative number. In two bytes, 00 05
            // becomes 80 05, while F0 05 loses its sign, becomes 80 05 and is inverted to 7F FA,
            // below all positives. For a descending component the two inversions cancel, and the
            // negative stays 80 05.
            if ((part[0] >> 4) != 0) {
                part[0] &= 0x0F;
                invert = !invert;
            }
            part[0] ^= 0x80;
            break;
        case code::kString:
        case code::kGroup:
            // Default collation: identity sort table; only A-Z fold, and only for
            // case-insensitive keys.
            if ((key.flags & flag::kNoCase) != 0) {
                for (std::uint8_t& b : part)
                    if (b >= 'A' && b <= 'Z')
                        b = static_cast<std::uint8_t>(b - 'A' + 'a');
            }
            break;
        default: // BYTE: the bytes as they are
            break;
        }
        if (invert)
            for (std::uint8_t& b : part)
                b = static_cast<std::uint8_t>(~b);
        value.insert(value.end(), part.begin(), part.end());
    }
    // One filled component is enough to keep the row in an optional index; only a row with every
    // component blank or zero is left out.
    if ((key.flags & flag::kOptional) != 0 && !anyFilled)
        return std::nullopt;
    return value;
}

std::size_t HandTable::keyEntryCount(std::size_t k) const {
    if (keys[k].runTime())
        return 0;
    std::size_t n = 0;
    for (const auto& [id, row] : rows)
        n += keyValue(k, row).has_value() ? 1 : 0;
    return n;
}

std::vector<HandEntry> HandTable::entries() const {
    std::vector<HandEntry> out;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (keys[k].runTime())
            continue; // a run-time index keeps no entries in the file
        for (const auto& [id, row] : rows) {
            const std::optional<Bytes> value = keyValue(k, row);
            if (!value)
                continue;
            Bytes keyPart = withTableId(tableId, static_cast<std::uint8_t>(k));
            keyPart.insert(keyPart.end(), value->begin(), value->end());
            Bytes recordId;
            putBe32(recordId, id);
            // With duplicates allowed, the record id belongs to the key part, so rows with equal
            // values still have distinct keys. Otherwise the id is the value part, and two rows
            // with the same key value make layOut() throw.
            if (keys[k].duplicates()) {
                keyPart.insert(keyPart.end(), recordId.begin(), recordId.end());
                out.push_back(entry(keyPart, {}));
            } else {
                out.push_back(entry(keyPart, recordId));
            }
        }
    }
    for (const auto& [id, row] : rows) {
        Bytes keyPart = withTableId(tableId, kDataRow);
        putBe32(keyPart, id);
        out.push_back(entry(keyPart, row));
    }
    auto bookkeeping = [&](std::uint8_t index, std::uint32_t count, std::uint32_t second) {
        Bytes keyPart = withTableId(tableId, kBookkeeping);
        keyPart.push_back(index);
        Bytes value;
        putLe32(value, count);
        putLe32(value, second);
        out.push_back(entry(keyPart, value));
    };
    // The row count is filed under F3 and each key's count under its number. A run-time key gets a
    // record too, with count 0, matching the entries skipped above.
    bookkeeping(kDataRow, static_cast<std::uint32_t>(rows.size()), flagsWord);
    for (std::size_t k = 0; k < keys.size(); ++k)
        bookkeeping(static_cast<std::uint8_t>(k), static_cast<std::uint32_t>(keyEntryCount(k)), 0);
    const Bytes stream = definitionStream();
    // A stream of 1100 bytes gives blocks of 512, 512 and 76 bytes; one of exactly 1024 gives two,
    // with no empty block after them.
    for (std::size_t block = 0; block * 512 < stream.size(); ++block) {
        Bytes keyPart = withTableId(tableId, kDefinitionBlock);
        putLe16(keyPart, block);
        const auto from = stream.begin() + static_cast<std::ptrdiff_t>(block * 512);
        const auto to = stream.begin() +
                        static_cast<std::ptrdiff_t>(std::min(stream.size(), (block + 1) * 512));
        out.push_back(entry(keyPart, Bytes(from, to)));
    }
    if (withCollation) {
        Bytes keyPart = withTableId(tableId, kCollation);
        keyPart.push_back(0x01);
        Bytes value{0}; // not OEM
        const Bytes collation = defaultCollationBytes();
        value.insert(value.end(), collation.begin(), collation.end());
        out.push_back(entry(keyPart, value));
    }
    // The key has no table id in front, since this entry leads from the name to the id. Two tables
    // with the same stored name would therefore collide in layOut().
    Bytes nameKey{kTableName};
    putText(nameKey, storedName);
    Bytes idValue;
    putBe32(idValue, tableId);
    out.push_back(entry(nameKey, idValue));
    return out;
}

} // namespace shv::storage::interop
