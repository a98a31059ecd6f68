/*
 * Converts between a key value with its record id and the bytes of a tree entry. The writing
 * functions all end in assignKeyTreeEntry, which lays out one buffer and marks where its key part
 * ends; the reading functions take the parts apart again. An entry does not say which kind it is,
 * so readers must pass the same duplicates flag it was written with.
 */
#include "storage/keys/KeyEntry.h"

#include "storage/container/ByteOrder.h"
#include "storage/keys/KeyValue.h"
#include "storage/keys/OptionalKey.h"

#include <algorithm>

namespace shv::storage {

Entry makeKeyTreeEntry(bool duplicates, KeyAddress address, std::span<const std::uint8_t> keyValue,
                       std::uint32_t recordId) {
    Entry entry;
    assignKeyTreeEntry(duplicates, address, keyValue, recordId, entry);
    return entry;
}

void assignKeyTreeEntry(bool duplicates, KeyAddress address, std::span<const std::uint8_t> keyValue,
                        std::uint32_t recordId, Entry& entry) {
    const std::size_t keyLength =
        kKeyPrefixSize + keyValue.size() + (duplicates ? kRecordIdSize : 0);
    // Both kinds fill the same number of bytes and only the split differs: a 3-byte value makes 12
    // bytes, with a key length of 12 with duplicates and 8 without.
    entry.bytes.resize(kKeyPrefixSize + keyValue.size() + kRecordIdSize);
    byteorder::storeBe32(entry.bytes, 0, address.tableId);
    entry.bytes[4] = address.keyNumber;
    std::copy(keyValue.begin(), keyValue.end(), entry.bytes.begin() + kKeyPrefixSize);
    // The record id closes the key part of a key with duplicates, else it is the value part.
    byteorder::storeBe32(entry.bytes, kKeyPrefixSize + keyValue.size(), recordId);
    entry.keyLength = static_cast<std::uint16_t>(keyLength);
}

KeyEntry makeKeyEntry(bool duplicates, KeyAddress address, std::span<const std::uint8_t> keyValue,
                      std::uint32_t recordId) {
    const Entry entry = makeKeyTreeEntry(duplicates, address, keyValue, recordId);
    return KeyEntry{{entry.key().begin(), entry.key().end()},
                    {entry.value().begin(), entry.value().end()}};
}

Status buildKeyEntry(const KeyDescription& key, const Collation& collation, bool oem,
                     KeyAddress address, std::span<const std::uint8_t> row, std::uint32_t recordId,
                     std::optional<KeyEntry>& entry) {
    std::vector<std::uint8_t> value;
    // The value is built before the skip test, so a row the key would leave out can still fail
    // here, and entry then keeps its old content.
    if (Status status = buildKeyValue(key, collation, oem, row, value); !status) {
        return status;
    }
    if (skipsRow(key, row)) {
        // Clears what an earlier row may have left in the caller's variable.
        entry.reset();
    } else {
        entry = makeKeyEntry(key.duplicates(), address, value, recordId);
    }
    return Status::success();
}

std::optional<std::uint32_t> keyEntryRecordId(bool duplicates, std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> value) {
    if (duplicates) {
        // With duplicates the key part needs at least 5 + 4 bytes, and a nonempty value part means
        // the entry is of the other kind.
        if (key.size() < kKeyPrefixSize + kRecordIdSize || !value.empty()) {
            return std::nullopt;
        }
        return byteorder::loadBe32(key, key.size() - kRecordIdSize);
    }
    if (key.size() < kKeyPrefixSize || value.size() != kRecordIdSize) {
        return std::nullopt;
    }
    return byteorder::loadBe32(value, 0);
}

std::span<const std::uint8_t> keyEntryValue(bool duplicates, std::span<const std::uint8_t> key) {
    const std::size_t overhead = kKeyPrefixSize + (duplicates ? kRecordIdSize : 0);
    if (key.size() < overhead) {
        return {};
    }
    // A view into the caller's key, valid only as long as those bytes. With duplicates, a 12-byte
    // key part gives the 3 bytes from offset 5.
    return key.subspan(kKeyPrefixSize, key.size() - overhead);
}

} // namespace shv::storage
