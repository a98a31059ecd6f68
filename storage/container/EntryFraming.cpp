#include "storage/container/EntryFraming.h"

#include "storage/container/PageImage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace shv::storage {

namespace {

using framing::kKeyLengthFollows;
using framing::kLengthFollows;

void putU16(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::size_t sharedPrefix(const Entry& previous, const Entry& entry) {
    const std::size_t limit = std::min({previous.length(), entry.length(), std::size_t{63}});
    const std::uint8_t* const a = previous.bytes.data();
    const std::uint8_t* const b = entry.bytes.data();
    std::size_t n = 0;
    // Neighbouring key entries share long prefixes (a key's fields, blanks and all): compared
    // eight bytes at a time, the first differing byte found from the lowest differing bit.
    while (n + 8 <= limit) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little)
                return n + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
            break;
        }
        n += 8;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

} // namespace

// The writer's choice is fixed: lengths are written exactly when they differ from the previous
// entry's (always for the first entry), and the shared count is the longest common prefix,
// capped at 63. Lengths are written as u16; the page encoder refuses longer entries first.
void frameEntries(const std::vector<Entry>& entries, std::vector<std::uint8_t>& area) {
    area.clear();
    appendFramedEntries(entries, area);
}

void appendFramedEntries(const std::vector<Entry>& entries, std::vector<std::uint8_t>& area) {
    const Entry* previous = nullptr;
    for (const Entry& entry : entries) {
        const bool lengthFollows = previous == nullptr || previous->length() != entry.length();
        const bool keyFollows = previous == nullptr || previous->keyLength != entry.keyLength;
        const std::size_t shared = previous == nullptr ? 0 : sharedPrefix(*previous, entry);
        area.push_back(static_cast<std::uint8_t>((lengthFollows ? kLengthFollows : 0) |
                                                 (keyFollows ? kKeyLengthFollows : 0) | shared));
        if (lengthFollows)
            putU16(area, entry.length());
        if (keyFollows)
            putU16(area, entry.keyLength);
        area.insert(area.end(), entry.bytes.begin() + static_cast<std::ptrdiff_t>(shared),
                    entry.bytes.end());
        previous = &entry;
    }
}

// Builds the entries one by one from the walk; the output is replaced only when the whole area
// is sound.
Status unframeEntries(std::span<const std::uint8_t> area, std::size_t count,
                      std::vector<Entry>& entries) {
    std::vector<Entry> decoded;
    decoded.reserve(std::min(count, area.size()));
    const Status walked = walkFraming(area, count, [&](const FramedEntry& framed) {
        Entry entry;
        entry.bytes.reserve(framed.length);
        if (framed.shared > 0)
            entry.bytes.assign(decoded.back().bytes.begin(),
                               decoded.back().bytes.begin() +
                                   static_cast<std::ptrdiff_t>(framed.shared));
        const auto rest = area.begin() + static_cast<std::ptrdiff_t>(framed.restAt);
        entry.bytes.insert(entry.bytes.end(), rest,
                           rest + static_cast<std::ptrdiff_t>(framed.length - framed.shared));
        entry.keyLength = static_cast<std::uint16_t>(framed.keyLength);
        decoded.push_back(std::move(entry));
    });
    if (!walked)
        return walked;
    entries = std::move(decoded);
    return Status::success();
}

} // namespace shv::storage
