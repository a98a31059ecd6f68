#include "storage/container/ByteOrder.h"
#include "storage/container/ContainerStatus.h"
#include "storage/container/PageImage.h"

#include <algorithm>

namespace shv::storage {

namespace {

constexpr std::uint8_t kLengthFollows = 0x80;
constexpr std::uint8_t kKeyLengthFollows = 0x40;
constexpr std::uint8_t kSharedMask = 0x3F;

void putU16(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::size_t sharedPrefix(const Entry& previous, const Entry& entry) {
    const std::size_t limit = std::min({previous.length(), entry.length(), std::size_t{63}});
    std::size_t n = 0;
    while (n < limit && previous.bytes[n] == entry.bytes[n])
        ++n;
    return n;
}

} // namespace

// The writer's choice is fixed: lengths are written exactly when they differ from the previous
// entry's (always for the first entry), and the shared count is the longest common prefix,
// capped at 63. Lengths are written as u16; the page encoder refuses longer entries first.
void frameEntries(const std::vector<Entry>& entries, std::vector<std::uint8_t>& area) {
    area.clear();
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

// Accepts any correct framing: lengths written even when equal, shorter shared counts. Every
// malformation (a length missing on the first entry, a shared count beyond either entry, a key
// longer than its entry, bytes running past the area, bytes left over) is status 1602: the
// entries do not end where the page says they do.
Status unframeEntries(std::span<const std::uint8_t> area, std::size_t count,
                      std::vector<Entry>& entries) {
    const Status misframed = Status::corrupt(fault::kEntriesMisframed);
    std::vector<Entry> decoded;
    decoded.reserve(std::min(count, area.size()));
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const Entry* previous = decoded.empty() ? nullptr : &decoded.back();
        if (pos >= area.size())
            return misframed;
        const std::uint8_t flags = area[pos++];
        std::size_t length = previous != nullptr ? previous->length() : 0;
        std::size_t keyLength = previous != nullptr ? previous->keyLength : 0;
        if ((flags & kLengthFollows) != 0) {
            if (area.size() - pos < 2)
                return misframed;
            length = byteorder::loadLe16(area, pos);
            pos += 2;
        } else if (previous == nullptr) {
            return misframed;
        }
        if ((flags & kKeyLengthFollows) != 0) {
            if (area.size() - pos < 2)
                return misframed;
            keyLength = byteorder::loadLe16(area, pos);
            pos += 2;
        } else if (previous == nullptr) {
            return misframed;
        }
        const std::size_t shared = flags & kSharedMask;
        const std::size_t previousLength = previous != nullptr ? previous->length() : 0;
        if (shared > previousLength || shared > length || keyLength > length ||
            length - shared > area.size() - pos)
            return misframed;

        Entry entry;
        entry.bytes.reserve(length);
        if (previous != nullptr)
            entry.bytes.assign(previous->bytes.begin(),
                               previous->bytes.begin() + static_cast<std::ptrdiff_t>(shared));
        entry.bytes.insert(entry.bytes.end(), area.begin() + static_cast<std::ptrdiff_t>(pos),
                           area.begin() + static_cast<std::ptrdiff_t>(pos + length - shared));
        entry.keyLength = static_cast<std::uint16_t>(keyLength);
        pos += length - shared;
        decoded.push_back(std::move(entry));
    }
    if (pos != area.size())
        return misframed;
    entries = std::move(decoded);
    return Status::success();
}

} // namespace shv::storage
