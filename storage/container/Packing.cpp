#include "storage/container/Packing.h"

#include "storage/container/ContainerStatus.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

namespace shv::storage {

namespace {

constexpr std::size_t kMinRun = 4;

// Counts are base-128, least significant group first, in the fewest bytes.
void putCount(std::vector<std::uint8_t>& out, std::size_t count) {
    do {
        auto group = static_cast<std::uint8_t>(count & 0x7F);
        count >>= 7;
        if (count != 0)
            group |= 0x80;
        out.push_back(group);
    } while (count != 0);
}

enum class CountResult { Ok, Truncated, TooLarge };

// Reads one count at `pos`. Any count larger than `limit` is reported as TooLarge as soon as
// that is certain (groups only ever add to the value), so hostile data cannot overflow it.
// Non-minimal counts (trailing zero groups) are accepted.
CountResult getCount(std::span<const std::uint8_t> in, std::size_t& pos, std::size_t limit,
                     std::size_t& count) {
    std::uint64_t value = 0;
    unsigned shift = 0;
    for (;;) {
        if (pos >= in.size())
            return CountResult::Truncated;
        const std::uint8_t byte = in[pos++];
        const std::uint64_t group = byte & 0x7F;
        if (group != 0) {
            if (shift >= 32)
                return CountResult::TooLarge;
            value |= group << shift;
            if (value > limit)
                return CountResult::TooLarge;
        }
        if ((byte & 0x80) == 0)
            break;
        if (shift < 32)
            shift += 7;
    }
    count = static_cast<std::size_t>(value);
    return CountResult::Ok;
}

// The first position from `i` on where kMinRun equal bytes begin, or n when there is none.
std::size_t nextRunStart(const std::uint8_t* a, std::size_t n, std::size_t i) {
    if constexpr (std::endian::native == std::endian::little) {
        // Six positions a step: byte k of `d` is a[i + k] ^ a[i + k + 1], zero where two
        // neighbours are equal, so a run starts at i + k where bytes k, k + 1 and k + 2 of d
        // are zero (k up to 5; the shifts leave no such byte above). Text has few equal
        // neighbours, and this finds the next run about twice as fast as byte by byte.
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
        while (i + 9 <= n) {
            std::uint64_t here = 0;
            std::uint64_t next = 0;
            std::memcpy(&here, a + i, 8);
            std::memcpy(&next, a + i + 1, 8);
            const std::uint64_t d = here ^ next;
            // 0x80 in each byte of d that is zero and nothing else: no sum carries across bytes.
            const std::uint64_t zero = ~(((d & kLow7) + kLow7) | d | kLow7);
            const std::uint64_t starts = zero & (zero >> 8) & (zero >> 16);
            if (starts != 0)
                return i + static_cast<std::size_t>(std::countr_zero(starts)) / 8;
            i += 6;
        }
    }
    for (; i + kMinRun <= n; ++i) {
        if (a[i] == a[i + 1] && a[i + 1] == a[i + 2] && a[i + 2] == a[i + 3])
            return i;
    }
    return n;
}

} // namespace

std::optional<std::vector<std::uint8_t>> packEntryArea(std::span<const std::uint8_t> area) {
    std::vector<std::uint8_t> out;
    if (!packEntryAreaInto(area, out))
        return std::nullopt;
    return out;
}

bool packEntryAreaInto(std::span<const std::uint8_t> area, std::vector<std::uint8_t>& out) {
    out.clear();
    return appendPackedEntryArea(area, out);
}

bool appendPackedEntryArea(std::span<const std::uint8_t> area, std::vector<std::uint8_t>& out) {
    const std::uint8_t* const a = area.data();
    const std::size_t n = area.size();
    out.reserve(out.size() + n / 4 + 64);
    std::size_t literalFrom = 0; // first byte not yet written
    bool anyRun = false;
    // The area is a sequence of maximal blocks of equal bytes; every block of kMinRun or more
    // is a run. The first position from a block start where kMinRun equal bytes begin is
    // itself a block start, so runs are found by looking for that.
    for (std::size_t i = nextRunStart(a, n, 0); i < n;) {
        const std::uint8_t b = a[i];
        std::size_t runEnd = i + kMinRun;
        // Long runs (blank fields) are compared a word at a time.
        std::uint64_t pattern = 0x0101010101010101ULL * b;
        while (runEnd + 8 <= n) {
            std::uint64_t word = 0;
            std::memcpy(&word, a + runEnd, 8);
            if (word != pattern)
                break;
            runEnd += 8;
        }
        while (runEnd < n && a[runEnd] == b)
            ++runEnd;
        anyRun = true;
        // The literal group ends with the run's first byte; the repeat copies it again.
        putCount(out, i + 1 - literalFrom);
        out.insert(out.end(), a + literalFrom, a + i + 1);
        putCount(out, runEnd - i - 1);
        literalFrom = runEnd;
        i = nextRunStart(a, n, runEnd);
    }
    if (!anyRun)
        return false;
    // The final literal group: the single byte 00 when the area ends with a run.
    putCount(out, n - literalFrom);
    out.insert(out.end(), a + literalFrom, a + n);
    return true;
}

Status unpackEntryArea(std::span<const std::uint8_t> packed, std::size_t expandedLength,
                       std::vector<std::uint8_t>& area) {
    return unpackAreaStart(packed, expandedLength, expandedLength, area);
}

Status unpackAreaStart(std::span<const std::uint8_t> packed, std::size_t expandedLength,
                       std::size_t wanted, std::vector<std::uint8_t>& area) {
    // The groups are read and checked as far as they reach `limit`; their bytes are appended
    // to the area, whose room is taken once, as far as it goes. (Appending writes each byte
    // once: sizing the area first would clear every byte before the groups overwrite it.)
    const std::size_t limit = std::min(wanted, expandedLength);
    area.clear();
    area.reserve(limit);
    std::size_t size = 0; // what the groups read so far expand to
    std::size_t pos = 0;
    std::optional<std::uint8_t> last; // the last byte expanded, for a repeat
    while (size < limit) {
        std::size_t literal = 0;
        if (getCount(packed, pos, expandedLength - size, literal) != CountResult::Ok ||
            literal > packed.size() - pos)
            return Status::corrupt(status::kLiteralOverrun);
        if (literal > 0) {
            const std::uint8_t* const from = packed.data() + pos;
            area.insert(area.end(), from, from + std::min(literal, limit - size));
            last = packed[pos + literal - 1];
        }
        pos += literal;
        size += literal;
        if (size == expandedLength)
            break;

        std::size_t repeat = 0;
        switch (getCount(packed, pos, expandedLength - size, repeat)) {
        case CountResult::Truncated:
            return Status::corrupt(status::kLiteralOverrun);
        case CountResult::TooLarge:
            return Status::corrupt(status::kRepeatOverrun);
        case CountResult::Ok:
            break;
        }
        // A repeat needs a byte to repeat.
        if (!last)
            return Status::corrupt(status::kRepeatOverrun);
        if (size < limit)
            area.insert(area.end(), std::min(repeat, limit - size), *last);
        size += repeat;
    }
    return Status::success();
}

} // namespace shv::storage
