#pragma once

#include "storage/Status.h"
#include "storage/container/ByteOrder.h"
#include "storage/container/ContainerStatus.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace shv::storage {

// One entry as the framing describes it: its first `shared` bytes are those of the previous
// entry, the other length - shared bytes follow in the area from `restAt` on.
struct FramedEntry {
    std::size_t length = 0;
    std::size_t keyLength = 0;
    std::size_t shared = 0;
    std::size_t restAt = 0;
};

namespace framing {
constexpr std::uint8_t kLengthFollows = 0x80;
constexpr std::uint8_t kKeyLengthFollows = 0x40;
constexpr std::uint8_t kSharedMask = 0x3F;
} // namespace framing

// Walks the framing of `count` entries in an entry area and hands each one to `visit` in
// order. Any correct framing is accepted (lengths written even when equal, shorter shared
// counts). Every malformation (a length missing on the first entry, a shared count beyond
// either entry, a key longer than its entry, bytes running past the area, bytes left over) is
// status 1602: the entries do not end where the page says they do. Entries may have been
// visited before a malformation is found, so a caller keeps what it built only on success.
// Every decoder of entry areas goes through here, so all of them accept and refuse the same.
template <typename Visit>
Status walkFraming(std::span<const std::uint8_t> area, std::size_t count, Visit&& visit) {
    const Status misframed = Status::corrupt(status::kEntriesMisframed);
    std::size_t pos = 0;
    FramedEntry entry;
    for (std::size_t n = 0; n < count; ++n) {
        const bool first = n == 0;
        if (pos >= area.size())
            return misframed;
        const std::uint8_t flags = area[pos++];
        const std::size_t previousLength = entry.length;
        if ((flags & framing::kLengthFollows) != 0) {
            if (area.size() - pos < 2)
                return misframed;
            entry.length = byteorder::loadLe16(area, pos);
            pos += 2;
        } else if (first) {
            return misframed;
        }
        if ((flags & framing::kKeyLengthFollows) != 0) {
            if (area.size() - pos < 2)
                return misframed;
            entry.keyLength = byteorder::loadLe16(area, pos);
            pos += 2;
        } else if (first) {
            return misframed;
        }
        entry.shared = flags & framing::kSharedMask;
        if (entry.shared > (first ? 0 : previousLength) || entry.shared > entry.length ||
            entry.keyLength > entry.length || entry.length - entry.shared > area.size() - pos)
            return misframed;
        entry.restAt = pos;
        visit(static_cast<const FramedEntry&>(entry));
        pos += entry.length - entry.shared;
    }
    if (pos != area.size())
        return misframed;
    return Status::success();
}

} // namespace shv::storage
