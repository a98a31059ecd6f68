/*
 * Makes the byte strings used to position on a key, and tests whether an entry found belongs to
 * the key or carries the wanted value. The search keys come from makeKeyEntry, so they follow the
 * layout of the entries they are compared with.
 */
#include "storage/keys/KeySearch.h"

#include <algorithm>

namespace shv::storage {

std::vector<std::uint8_t> keyRangeStart(KeyAddress address) {
    // An empty key value leaves just the 5-byte prefix.
    return findByValueKey(address, {});
}

std::vector<std::uint8_t> keyRangeEnd(KeyAddress address) {
    std::vector<std::uint8_t> bound = keyRangeStart(address);
    // Add one with carry, so that even key number 255 gives a bound above all of its entries.
    for (auto byte = bound.rbegin(); byte != bound.rend(); ++byte) {
        // For table 1, key 255, the last byte wraps from FF to 00 and the carry makes the table id
        // 2; for key 3 the loop stops after one byte.
        if (++*byte != 0) {
            break;
        }
    }
    return bound;
}

bool belongsToKey(std::span<const std::uint8_t> entryKey, KeyAddress address) {
    const std::vector<std::uint8_t> prefix = keyRangeStart(address);
    // The size test must come first, since the comparison reads a full prefix from entryKey.
    return entryKey.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), entryKey.begin());
}

std::vector<std::uint8_t> keySearchKey(bool duplicates, KeyAddress address,
                                       std::span<const std::uint8_t> keyValue,
                                       std::uint32_t recordId) {
    return makeKeyEntry(duplicates, address, keyValue, recordId).key;
}

std::vector<std::uint8_t> forwardSearchKey(bool duplicates, KeyAddress address,
                                           std::span<const std::uint8_t> keyValue) {
    // Id 0 is the lowest, so no entry with this value sorts before the search key.
    return keySearchKey(duplicates, address, keyValue, 0);
}

std::vector<std::uint8_t> backwardSearchKey(bool duplicates, KeyAddress address,
                                            std::span<const std::uint8_t> keyValue) {
    return keySearchKey(duplicates, address, keyValue, 0xFFFFFFFFu);
}

std::vector<std::uint8_t> findByValueKey(KeyAddress address,
                                         std::span<const std::uint8_t> keyValue) {
    // A key entry without duplicates has exactly this key part.
    return makeKeyEntry(false, address, keyValue, 0).key;
}

bool hasKeyValue(bool duplicates, std::span<const std::uint8_t> entryKey,
                 std::span<const std::uint8_t> findKey) {
    // The exact length rejects a longer value that merely begins with the wanted one: an 8-byte
    // findKey needs 12 bytes with duplicates, 8 without.
    const std::size_t expected = findKey.size() + (duplicates ? kRecordIdSize : 0);
    return entryKey.size() == expected &&
           std::equal(findKey.begin(), findKey.end(), entryKey.begin());
}

} // namespace shv::storage
