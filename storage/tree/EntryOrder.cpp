/*
 * Orders entries by key part and turns that order into positions within a page. Both counts rest
 * on the same comparison or hand over to the flat page's own search, and they differ only in which
 * side an equal key part falls.
 */
#include "storage/tree/EntryOrder.h"

#include <algorithm>
#include <cstring>

namespace shv::storage {

int compareKeys(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    const std::size_t common = std::min(a.size(), b.size());
    // With an empty span data() may be null, which memcmp must not be given even for length 0.
    if (common > 0) {
        // memcmp compares as unsigned bytes, which is exactly the entry order.
        const int byBytes = std::memcmp(a.data(), b.data(), common);
        if (byBytes != 0) {
            return byBytes < 0 ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

bool hasPrefix(std::span<const std::uint8_t> key, std::span<const std::uint8_t> prefix) {
    // The size test comes first so that memcmp cannot read past a shorter key.
    return key.size() >= prefix.size() &&
           (prefix.empty() || std::memcmp(key.data(), prefix.data(), prefix.size()) == 0);
}

// Binary searches over the positions of the page; a flat index page is searched along its
// framing instead.
std::size_t countBelow(const PageView& page, std::span<const std::uint8_t> key) {
    if (const FlatPage* flat = page.flatIndex()) {
        return flat->countBelow(key);
    }
    // Entries before low are below the key, those from high on are not: for 10, 20, 30 and key 20,
    // high drops to 1, low rises to 1.
    std::size_t low = 0;
    std::size_t high = page.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (keyLess(page.key(middle), key)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

std::size_t countNotAbove(const PageView& page, std::span<const std::uint8_t> key) {
    if (const FlatPage* flat = page.flatIndex()) {
        return flat->countNotAbove(key);
    }
    std::size_t low = 0;
    std::size_t high = page.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (keyLess(key, page.key(middle))) {
            high = middle;
        } else {
            // An equal key part counts here, so the same search for 20 gives 2.
            low = middle + 1;
        }
    }
    return low;
}

Entry separatorFor(const Entry& smallest) {
    Entry separator;
    separator.bytes.assign(smallest.bytes.begin(), smallest.bytes.begin() + smallest.keyLength);
    separator.keyLength = smallest.keyLength;
    return separator;
}

} // namespace shv::storage
