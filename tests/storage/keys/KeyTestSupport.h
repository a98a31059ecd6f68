#pragma once

#include "storage/keys/Collation.h"
#include "storage/keys/KeyDescription.h"
#include "storage/keys/KeyValue.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace shv::storage::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Little-endian row bytes of a number, as a row image holds it.
template <typename T> Bytes rowBytes(T value) {
    Bytes bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// A key of one component lying at offset 0 of a row.
inline KeyDescription singleComponentKey(FieldType type, std::uint16_t size,
                                         bool descending = false, std::uint8_t flags = 0) {
    KeyDescription key;
    key.flags = flags;
    key.components.push_back(KeyComponentLayout{0, type, 0, size, descending});
    return key;
}

// The key value bytes of a row under the default collation of an ordinary table.
inline Bytes keyValueOf(const KeyDescription& key, const Bytes& row,
                        const Collation& collation = Collation::programDefault(),
                        bool oem = false) {
    Bytes value;
    const Status status = buildKeyValue(key, collation, oem, row, value);
    EXPECT_TRUE(status.ok()) << "error " << status.error;
    return value;
}

} // namespace shv::storage::test
