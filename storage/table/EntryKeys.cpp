/*
 * Builds and parses the byte strings used as keys and small values in the entry tree. Most keys
 * start with the big-endian table id and a kind byte at offset 4, put there by kindKey, while name
 * and marker keys start with their kind byte. Each parser checks the length or the leading byte
 * before it reads a field and returns no value on a mismatch, so a key of another kind or length
 * can be handed to it. Nothing is kept between calls.
 */
#include "storage/table/EntryKeys.h"

#include "storage/container/ByteOrder.h"

#include <algorithm>

namespace shv::storage {
namespace {

void putId(EntryBytes& out, std::uint32_t id) {
    const auto bytes = identifierBytes(id);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The reserve of 12 fits the longest key built on this prefix, a memo block key (4 + 1 + 4 + 1 + 2
// bytes), so the builders can append without reallocating.
EntryBytes kindKey(std::uint32_t tableId, std::uint8_t kind) {
    EntryBytes out;
    out.reserve(12);
    putId(out, tableId);
    out.push_back(kind);
    return out;
}

// The length is compared first, so key[4] is read only in a key of the exact length. Callers pass
// 6 or more, and the match also keeps their later fixed offsets in bounds.
bool isKind(std::span<const std::uint8_t> key, std::size_t length, std::uint8_t kind) {
    return key.size() == length && key[4] == kind;
}

} // namespace

// Big-endian makes byte order equal numeric order: 255 is 00 00 00 FF and sorts before 256, 00 00
// 01 00.
std::array<std::uint8_t, 4> identifierBytes(std::uint32_t id) {
    std::array<std::uint8_t, 4> bytes{};
    byteorder::storeBe32(bytes, 0, id);
    return bytes;
}

// Bytes after the fourth are ignored, so parsers can pass a whole key. The caller must make sure
// that at least four are there.
std::uint32_t identifierFrom(std::span<const std::uint8_t> bytes) {
    return byteorder::loadBe32(bytes, 0);
}

// Table 1, record 258 gives 00 00 00 01 F3 00 00 01 02.
DataRowKeyBytes dataRowKeyBytes(const DataRowKey& key) {
    DataRowKeyBytes out{};
    byteorder::storeBe32(out, 0, key.tableId);
    out[4] = entrykind::kDataRow;
    byteorder::storeBe32(out, 5, key.recordId);
    return out;
}

EntryBytes dataRowKey(const DataRowKey& key) {
    const DataRowKeyBytes bytes = dataRowKeyBytes(key);
    return EntryBytes(bytes.begin(), bytes.end());
}

std::optional<DataRowKey> parseDataRowKey(std::span<const std::uint8_t> key) {
    if (!isKind(key, 9, entrykind::kDataRow))
        return std::nullopt;
    return DataRowKey{identifierFrom(key), identifierFrom(key.subspan(5))};
}

EntryBytes bookkeepingKey(const BookkeepingKey& key) {
    EntryBytes out = kindKey(key.tableId, entrykind::kBookkeeping);
    out.push_back(key.index);
    return out;
}

std::optional<BookkeepingKey> parseBookkeepingKey(std::span<const std::uint8_t> key) {
    if (!isKind(key, 6, entrykind::kBookkeeping))
        return std::nullopt;
    // The index byte is returned as found, without a check that it is a key number or the table's
    // own index.
    return BookkeepingKey{identifierFrom(key), key[5]};
}

EntryBytes bookkeepingValue(const BookkeepingValue& value) {
    EntryBytes out(8);
    byteorder::storeLe32(out, 0, value.count);
    byteorder::storeLe32(out, 4, value.second);
    return out;
}

// Two little-endian words and nothing else: a shorter or longer value is refused rather than read
// in part.
std::optional<BookkeepingValue> parseBookkeepingValue(std::span<const std::uint8_t> value) {
    if (value.size() != 8)
        return std::nullopt;
    return BookkeepingValue{byteorder::loadLe32(value, 0), byteorder::loadLe32(value, 4)};
}

EntryBytes definitionBlockKey(const DefinitionBlockKey& key) {
    EntryBytes out = kindKey(key.tableId, entrykind::kDefinition);
    // Growing the five-byte prefix to 7 makes room for the block number. It is little-endian, so
    // block 256 (00 01) comes before block 1 (01 00) when keys are compared byte by byte; key
    // order is not block order here.
    out.resize(7);
    byteorder::storeLe16(out, 5, key.blockNumber);
    return out;
}

std::optional<DefinitionBlockKey> parseDefinitionBlockKey(std::span<const std::uint8_t> key) {
    if (!isKind(key, 7, entrykind::kDefinition))
        return std::nullopt;
    return DefinitionBlockKey{identifierFrom(key), byteorder::loadLe16(key, 5)};
}

EntryBytes collationKey(std::uint32_t tableId) {
    EntryBytes out = kindKey(tableId, entrykind::kCollation);
    out.push_back(entrykind::kCollationIndex);
    return out;
}

// The last byte must match too, so a collation-kind key with another index byte is not taken for
// the collation.
std::optional<std::uint32_t> parseCollationKey(std::span<const std::uint8_t> key) {
    if (!isKind(key, 6, entrykind::kCollation) || key[5] != entrykind::kCollationIndex)
        return std::nullopt;
    return identifierFrom(key);
}

EntryBytes collationValue(const CollationValue& value) {
    EntryBytes out;
    out.reserve(1 + kCollationBytes);
    out.push_back(value.oem ? 1 : 0);
    out.insert(out.end(), value.collation.begin(), value.collation.end());
    return out;
}

std::optional<CollationValue> parseCollationValue(std::span<const std::uint8_t> value) {
    if (value.size() != 1 + kCollationBytes)
        return std::nullopt;
    CollationValue parsed;
    parsed.oem = value[0] != 0;
    // The size check above guarantees exactly 1152 bytes after the flag, which is what the fixed
    // array holds.
    std::copy(value.begin() + 1, value.end(), parsed.collation.begin());
    return parsed;
}

// Built on the row prefix, so the 10 bytes for one memo begin with the 9 bytes shared by all memos
// of that row. A range over the row therefore covers each of its memos.
EntryBytes memoPrefix(std::uint32_t tableId, std::uint32_t recordId, std::uint8_t memoNumber) {
    EntryBytes out = rowMemoPrefix(tableId, recordId);
    out.push_back(memoNumber);
    return out;
}

EntryBytes rowMemoPrefix(std::uint32_t tableId, std::uint32_t recordId) {
    EntryBytes out = kindKey(tableId, entrykind::kMemo);
    putId(out, recordId);
    return out;
}

EntryBytes memoBlockKey(const MemoBlockKey& key) {
    EntryBytes out = memoPrefix(key.tableId, key.recordId, key.memoNumber);
    // High byte first, unlike the definition block number, so the blocks of one memo sort by
    // number: 258 is stored as 01 02.
    out.push_back(static_cast<std::uint8_t>(key.blockNumber >> 8));
    out.push_back(static_cast<std::uint8_t>(key.blockNumber));
    return out;
}

std::optional<MemoBlockKey> parseMemoBlockKey(std::span<const std::uint8_t> key) {
    if (!isKind(key, 12, entrykind::kMemo))
        return std::nullopt;
    return MemoBlockKey{identifierFrom(key), identifierFrom(key.subspan(5)), key[9],
                        static_cast<std::uint16_t>((key[10] << 8) | key[11])};
}

// The name is copied byte for byte with no change of case, so the caller must pass it in its
// stored form for a lookup to match.
EntryBytes tableNameKey(std::string_view name) {
    EntryBytes out;
    out.reserve(1 + name.size());
    out.push_back(entrykind::kTableName);
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

// A key of the single byte FEh is accepted and yields an empty name.
std::optional<std::string> parseTableNameKey(std::span<const std::uint8_t> key) {
    if (key.empty() || key[0] != entrykind::kTableName)
        return std::nullopt;
    return std::string(key.begin() + 1, key.end());
}

EntryBytes tableNameValue(std::uint32_t tableId) {
    const auto bytes = identifierBytes(tableId);
    return EntryBytes(bytes.begin(), bytes.end());
}

std::optional<std::uint32_t> parseTableNameValue(std::span<const std::uint8_t> value) {
    if (value.size() != 4)
        return std::nullopt;
    return identifierFrom(value);
}

EntryBytes transactionMarkerKey() {
    return EntryBytes{entrykind::kTransactionMarker};
}

EntryBytes tablePrefix(std::uint32_t tableId) {
    EntryBytes out;
    putId(out, tableId);
    return out;
}

EntryBytes tableKindPrefix(std::uint32_t tableId, std::uint8_t kind) {
    return kindKey(tableId, kind);
}

// Must give the same bytes as tableKindPrefix, since both stand for the same range.
KindPrefixBytes tableKindPrefixBytes(std::uint32_t tableId, std::uint8_t kind) {
    KindPrefixBytes out{};
    byteorder::storeBe32(out, 0, tableId);
    out[4] = kind;
    return out;
}

std::optional<EntryBytes> prefixPlusOne(std::span<const std::uint8_t> prefix) {
    EntryBytes bound(prefix.begin(), prefix.end());
    // Adds one from the last byte backwards: an FFh turns to 00 and carries into the byte before
    // it, so 00 00 01 FF becomes 00 00 02 00. The length stays the same.
    for (auto it = bound.rbegin(); it != bound.rend(); ++it) {
        if (*it != 0xFF) {
            ++*it;
            return bound;
        }
        *it = 0;
    }
    return std::nullopt;
}

} // namespace shv::storage
