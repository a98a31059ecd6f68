/*
 * Encodes one page as bytes in three steps: frameArea() writes the entries with flags and shared
 * prefixes, packArea() shortens runs of equal bytes, and pageImage() puts the fixed fields and
 * child numbers in front and pads to whole units. The style affects the bytes and the page's size
 * in units, but not sizeEstimate(), which depends on the entries and the level alone.
 */
#include "HandPage.h"

#include <algorithm>

namespace shv::storage::interop {

namespace {

// Writes seven bits per byte, lowest group first, with 0x80 set while more bytes follow. 300
// becomes AC 02, or AC 82 00 in the non-minimal form; 0 still takes one byte.
void putCount(Bytes& out, std::size_t count, bool nonMinimal) {
    std::size_t rest = count;
    for (;;) {
        auto group = static_cast<std::uint8_t>(rest & 0x7F);
        rest >>= 7;
        if (rest == 0) {
            if (nonMinimal) {
                // A trailing group of value 0 adds nothing to the count.
                out.push_back(static_cast<std::uint8_t>(group | 0x80));
                out.push_back(0x00);
            } else {
                out.push_back(group);
            }
            return;
        }
        out.push_back(static_cast<std::uint8_t>(group | 0x80));
    }
}

std::size_t commonPrefix(const Bytes& a, const Bytes& b) {
    // The shared count goes into the low six bits of the flag byte, below 0x80 and 0x40, so it
    // cannot exceed 63.
    const std::size_t limit = std::min({a.size(), b.size(), std::size_t{63}});
    std::size_t n = 0;
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

} // namespace

Bytes frameArea(const std::vector<HandEntry>& entries, Framing framing) {
    Bytes out;
    const HandEntry* previous = nullptr;
    std::size_t position = 0;
    for (const HandEntry& e : entries) {
        const bool always =
            framing == Framing::BothLengthsNoShare || framing == Framing::BothLengthsMaxShare;
        const bool alternate = framing == Framing::Alternating;
        const bool even = position++ % 2 == 0;
        const bool lengthFollows = always || (alternate && even) || previous == nullptr ||
                                   previous->bytes.size() != e.bytes.size();
        const bool keyFollows = always || (alternate && !even) || previous == nullptr ||
                                previous->keyLength != e.keyLength;
        // The prefix is taken over the whole entry, value part included. If two entries both have
        // 12 bytes, a 9-byte key and the first 7 bytes in common, Minimal writes the second as 07
        // and its last 5 bytes, while HalfShare writes 03 and the last 9.
        std::size_t shared = previous == nullptr ? 0 : commonPrefix(previous->bytes, e.bytes);
        if (framing == Framing::BothLengthsNoShare)
            shared = 0;
        else if (framing == Framing::HalfShare)
            shared /= 2;
        out.push_back(static_cast<std::uint8_t>((lengthFollows ? 0x80 : 0) |
                                                (keyFollows ? 0x40 : 0) | shared));
        if (lengthFollows)
            putLe16(out, e.bytes.size());
        if (keyFollows)
            putLe16(out, e.keyLength);
        out.insert(out.end(), e.bytes.begin() + static_cast<std::ptrdiff_t>(shared), e.bytes.end());
        previous = &e;
    }
    return out;
}

std::optional<Bytes> packArea(const Bytes& area, const Packing& packing) {
    // A run of one byte would leave a repeat of 0, so 2 is the least. With minRun 4, the area 01
    // 02 07 07 07 07 07 03 packs to 03 01 02 07 04 01 03; with splitRunsAbove 2 the repeat 04
    // becomes 02 00 02.
    const std::size_t minRun = std::max<std::size_t>(packing.minRun, 2);
    Bytes out;
    std::size_t literalFrom = 0;
    bool anyRun = false;
    std::size_t i = 0;
    while (i < area.size()) {
        std::size_t runEnd = i + 1;
        while (runEnd < area.size() && area[runEnd] == area[i])
            ++runEnd;
        if (runEnd - i < minRun) {
            i = runEnd;
            continue;
        }
        anyRun = true;
        // The literal group ends with the run's first byte, which the repeat copies again.
        putCount(out, i + 1 - literalFrom, packing.nonMinimalCounts);
        out.insert(out.end(), area.begin() + static_cast<std::ptrdiff_t>(literalFrom),
                   area.begin() + static_cast<std::ptrdiff_t>(i + 1));
        std::size_t repeat = runEnd - i - 1;
        if (packing.splitRunsAbove > 0) {
            // A literal group of length 0 copies nothing, so the next repeat goes on with the
            // same last byte.
            while (repeat > packing.splitRunsAbove) {
                putCount(out, packing.splitRunsAbove, packing.nonMinimalCounts);
                putCount(out, 0, packing.nonMinimalCounts);
                repeat -= packing.splitRunsAbove;
            }
        }
        putCount(out, repeat, packing.nonMinimalCounts);
        literalFrom = runEnd;
        i = runEnd;
    }
    if (!anyRun)
        return std::nullopt;
    if (literalFrom < area.size() || packing.finalZero) {
        // After a repeat that completes the area the packed data has ended: the 00 a packer
        // stores there is never read, so leaving it out is as correct.
        putCount(out, area.size() - literalFrom, packing.nonMinimalCounts);
        out.insert(out.end(), area.begin() + static_cast<std::ptrdiff_t>(literalFrom), area.end());
    }
    return out;
}

std::size_t sizeEstimate(const HandPage& page) {
    // The fixed fields take 13 bytes, and 5 per entry covers the flag byte and both 16-bit
    // lengths. The sum is thus the unpacked size with nothing shared, the largest that any framing
    // gives.
    std::size_t estimate = 13;
    for (const HandEntry& e : page.entries)
        estimate += e.bytes.size() + 5 + (page.level > 0 ? 4 : 0);
    return estimate;
}

Bytes pageImage(const HandPage& page, const std::vector<std::int32_t>& childNumbers) {
    const std::size_t prefix = 13 + (page.level > 0 ? 4 * page.entries.size() : 0);
    Bytes area = frameArea(page.entries, page.style.framing);
    const std::size_t expanded = prefix + area.size();
    std::size_t stored = expanded;
    if (page.style.packing.when != Packing::When::Never) {
        if (std::optional<Bytes> packed = packArea(area, page.style.packing)) {
            const std::size_t packedSize = prefix + packed->size();
            // An area that brings the page from 600 to 520 bytes stays unpacked under SavesUnit,
            // as both need 3 units; 512 bytes need 2 and are taken. Either policy stores the
            // packed form only when it is smaller, so stored < expanded marks a packed page.
            const bool take = page.style.packing.when == Packing::When::SavesUnit
                                  ? unitsFor(packedSize) < unitsFor(expanded)
                                  : packedSize < expanded; // a reader unpacks when smaller
            if (take) {
                area = std::move(*packed);
                stored = packedSize;
            }
        }
    }
    Bytes image;
    // The page's own file offset comes first, by the same formula that fileBytes() uses to place
    // it.
    putLe32(image, static_cast<std::uint32_t>(page.number * 256 + 512));
    putLe16(image, stored);
    putLe16(image, expanded);
    putLe16(image, sizeEstimate(page));
    putLe16(image, page.entries.size());
    image.push_back(page.level);
    if (page.level > 0)
        for (std::int32_t child : childNumbers)
            putLe32(image, static_cast<std::uint32_t>(child));
    image.insert(image.end(), area.begin(), area.end());
    image.resize(unitsFor(image.size()) * 256, 0xB0);
    return image;
}

} // namespace shv::storage::interop
