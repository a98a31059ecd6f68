#include "storage/keys/KeyEntry.h"

#include "storage/container/ByteOrder.h"
#include "storage/keys/KeyValue.h"
#include "storage/keys/OptionalKey.h"

namespace shv::storage {
namespace {

void appendBe32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    const std::size_t at = bytes.size();
    bytes.resize(at + kRecordIdSize);
    byteorder::storeBe32(bytes, at, value);
}

} // namespace

KeyEntry makeKeyEntry(bool duplicates, KeyAddress address, std::span<const std::uint8_t> keyValue,
                      std::uint32_t recordId) {
    KeyEntry entry;
    entry.key.reserve(kKeyPrefixSize + keyValue.size() + (duplicates ? kRecordIdSize : 0));
    appendBe32(entry.key, address.tableId);
    entry.key.push_back(address.keyNumber);
    entry.key.insert(entry.key.end(), keyValue.begin(), keyValue.end());
    appendBe32(duplicates ? entry.key : entry.value, recordId);
    return entry;
}

Status buildKeyEntry(const KeyDescription& key, const Collation& collation, bool oem,
                     KeyAddress address, std::span<const std::uint8_t> row, std::uint32_t recordId,
                     std::optional<KeyEntry>& entry) {
    std::vector<std::uint8_t> value;
    if (Status status = buildKeyValue(key, collation, oem, row, value); !status) {
        return status;
    }
    if (skipsRow(key, row)) {
        entry.reset();
    } else {
        entry = makeKeyEntry(key.duplicates(), address, value, recordId);
    }
    return Status::success();
}

std::optional<std::uint32_t> keyEntryRecordId(bool duplicates, std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> value) {
    if (duplicates) {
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
    return key.subspan(kKeyPrefixSize, key.size() - overhead);
}

} // namespace shv::storage
