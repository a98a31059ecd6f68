#include "storage/container/FlatPage.h"

#include <algorithm>
#include <cstring>

namespace shv::storage {

namespace {

// Appends the bytes of entry i that are not shared with the entry before.
void appendRest(const FlatPage& flat, std::size_t i, std::vector<std::uint8_t>& out) {
    const FlatEntry& e = flat.entries[i];
    const std::uint8_t* rest = flat.bytes->data() + e.at;
    out.insert(out.end(), rest, rest + (e.length - e.shared));
}

// The entry order of two key parts: bytes compared as unsigned, then the shorter first.
int keyOrder(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    const std::size_t common = std::min(a.size(), b.size());
    const int byBytes = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (byBytes != 0) {
        return byBytes;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

void copyEntry(const FlatPage& flat, std::size_t i, Entry& entry) {
    if (!flat.isIndex()) {
        const std::span<const std::uint8_t> bytes = flat.entryBytes(i);
        entry.bytes.assign(bytes.begin(), bytes.end());
    } else {
        // Rebuilt from the last separator before it that shares nothing (the first one always
        // does), each one taking its prefix from the one rebuilt before.
        std::size_t from = i;
        while (from > 0 && flat.entries[from].shared > 0)
            --from;
        entry.bytes.clear();
        appendRest(flat, from, entry.bytes);
        for (std::size_t j = from + 1; j <= i; ++j) {
            entry.bytes.resize(flat.entries[j].shared);
            appendRest(flat, j, entry.bytes);
        }
    }
    entry.keyLength = flat.entries[i].keyLength;
}

Page pageOf(const FlatPage& flat) {
    Page page;
    page.number = flat.number;
    page.level = flat.level;
    page.sizeEstimate = flat.sizeEstimate;
    page.entries.resize(flat.size());
    for (std::size_t i = 0; i < flat.size(); ++i) {
        Entry& entry = page.entries[i];
        if (flat.isIndex()) {
            const std::size_t shared = flat.entries[i].shared;
            entry.bytes.reserve(flat.entries[i].length);
            if (shared > 0)
                entry.bytes.assign(page.entries[i - 1].bytes.begin(),
                                   page.entries[i - 1].bytes.begin() +
                                       static_cast<std::ptrdiff_t>(shared));
            appendRest(flat, i, entry.bytes);
            entry.keyLength = flat.entries[i].keyLength;
        } else {
            copyEntry(flat, i, entry);
        }
    }
    if (flat.isIndex()) {
        page.children.reserve(flat.size());
        for (const FlatEntry& e : flat.entries)
            page.children.push_back(e.child);
    }
    return page;
}

// One pass along the separators, without rebuilding any. `match` is how many leading bytes
// the key has in common with the separator before (whole entry bytes, at most the shorter
// length), and `next` that separator's byte just after them (-1 past its end). A separator
// that shares more bytes with the one before than the key matched differs from the key where
// that one did, by the same byte; otherwise the key agrees with its shared bytes, and only its
// own bytes are compared, from there on.
std::size_t FlatPage::countAlongFraming(std::span<const std::uint8_t> key, bool orEqual) const {
    std::size_t match = 0;
    int next = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FlatEntry& e = entries[i];
        std::size_t common = match;
        int differing = next;
        if (match >= e.shared) {
            const std::uint8_t* rest = bytes->data() + e.at; // entry byte `shared` on
            const std::size_t limit = std::min<std::size_t>(key.size(), e.length);
            common = e.shared;
            while (common < limit && key[common] == rest[common - e.shared])
                ++common;
            differing = common < e.length ? rest[common - e.shared] : -1;
        }
        // The key against this separator's key part.
        int order = 0;
        if (common < key.size() && common < e.keyLength) {
            order = key[common] < differing ? -1 : 1;
        } else if (key.size() != e.keyLength) {
            order = key.size() < e.keyLength ? -1 : 1;
        }
        if (order < 0 || (order == 0 && !orEqual))
            return i;
        match = common;
        next = differing;
    }
    return entries.size();
}

void FlatPage::rebuildKeys() const {
    keyEnds_.clear();
    keyEnds_.reserve(entries.size());
    keyBytes_.clear();
    std::vector<std::uint8_t> whole; // the entry rebuilt last, all of it
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FlatEntry& e = entries[i];
        whole.resize(e.shared);
        appendRest(*this, i, whole);
        keyBytes_.insert(keyBytes_.end(), whole.begin(), whole.begin() + e.keyLength);
        keyEnds_.push_back(static_cast<std::uint32_t>(keyBytes_.size()));
    }
}

std::size_t FlatPage::countByHalves(std::span<const std::uint8_t> key, bool orEqual) const {
    std::size_t low = 0;
    std::size_t high = entries.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::uint32_t from = middle == 0 ? 0 : keyEnds_[middle - 1];
        const int order = keyOrder(
            std::span<const std::uint8_t>(keyBytes_.data() + from, keyEnds_[middle] - from), key);
        if (order < 0 || (order == 0 && orEqual)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

std::size_t FlatPage::countWhile(std::span<const std::uint8_t> key, bool orEqual) const {
    if (keyEnds_.size() != entries.size() || entries.empty()) {
        if (searches_++ < kSearchesAlongFraming) {
            return countAlongFraming(key, orEqual);
        }
        rebuildKeys();
    }
    return countByHalves(key, orEqual);
}

std::size_t FlatPage::countNotAbove(std::span<const std::uint8_t> key) const {
    return countWhile(key, true);
}

std::size_t FlatPage::countBelow(std::span<const std::uint8_t> key) const {
    return countWhile(key, false);
}

} // namespace shv::storage
