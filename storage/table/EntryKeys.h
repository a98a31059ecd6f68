#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shv::storage {

// Key and value layouts of the entries a table owns in the file's entry tree. Table ids and
// record ids are identifiers kept in their stored big-endian form, so that the entries of one
// table sort by record id; counts and other numbers in value parts are little-endian.

using EntryBytes = std::vector<std::uint8_t>;

// Kind bytes after the table id; 0 to kMaxKeyNumber are key numbers.
namespace entrykind {
constexpr std::uint8_t kMaxKeyNumber = 239;
constexpr std::uint8_t kDataRow = 0xF3;
constexpr std::uint8_t kBookkeeping = 0xF6;
constexpr std::uint8_t kDefinition = 0xFA;
constexpr std::uint8_t kCollation = 0xFB;
constexpr std::uint8_t kMemo = 0xFC;
constexpr std::uint8_t kTableName = 0xFE;         // first byte of a name entry (no table id)
constexpr std::uint8_t kTransactionMarker = 0xFF; // the whole key of the marker entry
constexpr std::uint8_t kCollationIndex = 0x01;    // last byte of a collation key
constexpr std::uint8_t kTableItself = 0xF3;       // bookkeeping index byte for the table
} // namespace entrykind

// Identifiers as stored: 4 bytes, big-endian.
std::array<std::uint8_t, 4> identifierBytes(std::uint32_t id);
std::uint32_t identifierFrom(std::span<const std::uint8_t> bytes); // the first 4 bytes

// Data row: table id, F3h, record id (9 bytes).
struct DataRowKey {
    std::uint32_t tableId = 0;
    std::uint32_t recordId = 0;
    friend bool operator==(const DataRowKey&, const DataRowKey&) = default;
};
EntryBytes dataRowKey(const DataRowKey& key);
std::optional<DataRowKey> parseDataRowKey(std::span<const std::uint8_t> key);
// The same key in a fixed array, for the lookups made once per row read (no allocation).
using DataRowKeyBytes = std::array<std::uint8_t, 9>;
DataRowKeyBytes dataRowKeyBytes(const DataRowKey& key);

// Bookkeeping: table id, F6h, index byte (F3h for the table itself or the key number) (6 bytes);
// the value is a count and a second word (flags for the table, rebuild mark for a key).
struct BookkeepingKey {
    std::uint32_t tableId = 0;
    std::uint8_t index = entrykind::kTableItself;
    friend bool operator==(const BookkeepingKey&, const BookkeepingKey&) = default;
};
struct BookkeepingValue {
    std::uint32_t count = 0;
    std::uint32_t second = 0;
    friend bool operator==(const BookkeepingValue&, const BookkeepingValue&) = default;
};
EntryBytes bookkeepingKey(const BookkeepingKey& key);
std::optional<BookkeepingKey> parseBookkeepingKey(std::span<const std::uint8_t> key);
EntryBytes bookkeepingValue(const BookkeepingValue& value);
std::optional<BookkeepingValue> parseBookkeepingValue(std::span<const std::uint8_t> value);

// Definition block: table id, FAh, block number u16 little-endian (7 bytes).
struct DefinitionBlockKey {
    std::uint32_t tableId = 0;
    std::uint16_t blockNumber = 0;
    friend bool operator==(const DefinitionBlockKey&, const DefinitionBlockKey&) = default;
};
EntryBytes definitionBlockKey(const DefinitionBlockKey& key);
std::optional<DefinitionBlockKey> parseDefinitionBlockKey(std::span<const std::uint8_t> key);

// Collation: table id, FBh, 01h (6 bytes); the value is the OEM flag byte and the 1152-byte
// collation.
constexpr std::size_t kCollationBytes = 1152;
EntryBytes collationKey(std::uint32_t tableId);
std::optional<std::uint32_t> parseCollationKey(std::span<const std::uint8_t> key);
struct CollationValue {
    bool oem = false;
    std::array<std::uint8_t, kCollationBytes> collation{};
    friend bool operator==(const CollationValue&, const CollationValue&) = default;
};
EntryBytes collationValue(const CollationValue& value);
// The OEM flag is 1 or 0 as written; a reader takes any nonzero byte as OEM.
std::optional<CollationValue> parseCollationValue(std::span<const std::uint8_t> value);

// Memo block: table id, FCh, record id, memo number, block number u16 big-endian (12 bytes).
struct MemoBlockKey {
    std::uint32_t tableId = 0;
    std::uint32_t recordId = 0;
    std::uint8_t memoNumber = 0;
    std::uint16_t blockNumber = 0;
    friend bool operator==(const MemoBlockKey&, const MemoBlockKey&) = default;
};
EntryBytes memoBlockKey(const MemoBlockKey& key);
std::optional<MemoBlockKey> parseMemoBlockKey(std::span<const std::uint8_t> key);
// The prefix shared by all blocks of one memo of one row, and by all memo blocks of one row.
EntryBytes memoPrefix(std::uint32_t tableId, std::uint32_t recordId, std::uint8_t memoNumber);
EntryBytes rowMemoPrefix(std::uint32_t tableId, std::uint32_t recordId);

// Table name: FEh followed by the stored (upper-case) name, no terminator; the value is the
// table id as stored.
EntryBytes tableNameKey(std::string_view name);
std::optional<std::string> parseTableNameKey(std::span<const std::uint8_t> key);
EntryBytes tableNameValue(std::uint32_t tableId);
std::optional<std::uint32_t> parseTableNameValue(std::span<const std::uint8_t> value);

// The transaction marker: the single byte FFh.
EntryBytes transactionMarkerKey();

// Range prefixes: every entry of a table (4-byte table id), and every entry of one kind or key
// of a table (table id and kind byte or key number).
EntryBytes tablePrefix(std::uint32_t tableId);
EntryBytes tableKindPrefix(std::uint32_t tableId, std::uint8_t kind);
// The same table-and-kind prefix in a fixed array (no allocation).
using KindPrefixBytes = std::array<std::uint8_t, 5>;
KindPrefixBytes tableKindPrefixBytes(std::uint32_t tableId, std::uint8_t kind);

// The bound for a last-before search over a range: the prefix read as a big-endian number plus
// one, in as many bytes. None when the prefix is all FFh (the range runs to the end of the
// tree) or empty.
std::optional<EntryBytes> prefixPlusOne(std::span<const std::uint8_t> prefix);

// (The check that a found entry still carries the prefix, hasPrefix, belongs to the tree's
// entry order.)

} // namespace shv::storage
