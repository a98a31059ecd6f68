#include "storage/keys/StringCollation.h"

#include "storage/table/CharacterSet.h"

#include <optional>

namespace shv::storage {
namespace {

// Expands `chars` into `out` until `out` is full. Every input character yields at least one
// output character, so an input of the output's size always lasts; a shorter one (never passed
// by the key builder) reads as zero bytes rather than past its end.
void expand(std::span<const std::uint8_t> chars, const Collation& collation, bool foldCase,
            std::span<std::uint8_t> out) {
    if (!collation.hasExpansions() && chars.size() == out.size()) {
        // Byte for byte: the common case of every build.
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = foldCase ? collation.foldCase(chars[i]) : chars[i];
        }
        return;
    }
    std::size_t next = 0;
    std::optional<std::uint8_t> pending;
    for (auto& byte : out) {
        if (pending) {
            byte = *pending;
            pending.reset();
            continue;
        }
        std::uint8_t c = next < chars.size() ? chars[next++] : std::uint8_t{0};
        if (foldCase) {
            c = collation.foldCase(c);
        }
        if (const auto expansion = collation.expansionOf(c)) {
            byte = expansion->first;
            pending = expansion->second;
        } else {
            byte = c;
        }
    }
}

} // namespace

void collateKeyString(std::span<const std::uint8_t> chars, const Collation& collation, bool oem,
                      bool foldCase, std::span<std::uint8_t> out) {
    expand(chars, collation, foldCase, out);
    if (oem) {
        programToOem(out);
        for (auto& byte : out) {
            byte = collation.oemSortByte(byte);
        }
    } else {
        for (auto& byte : out) {
            byte = collation.sortByte(byte);
        }
    }
}

std::optional<CharacterKeyBytes> characterKeyBytes(const Collation& collation, bool oem,
                                                   bool foldCase) {
    if (collation.hasExpansions()) {
        return std::nullopt;
    }
    CharacterKeyBytes keyBytes;
    auto& table = keyBytes.table;
    for (std::size_t c = 0; c < table.size(); ++c) {
        const std::uint8_t character = static_cast<std::uint8_t>(c);
        collateKeyString(std::span(&character, 1), collation, oem, foldCase,
                         std::span(&table[c], 1));
    }
    // The one run of characters the table moves, if that is all it does.
    std::size_t first = 0;
    while (first < table.size() && table[first] == first) {
        ++first;
    }
    if (first == table.size()) {
        keyBytes.oneRun = true; // the table changes nothing
        return keyBytes;
    }
    std::size_t last = table.size() - 1;
    while (table[last] == last) {
        --last;
    }
    const auto distance = static_cast<std::uint8_t>(table[first] - first);
    bool oneRun = true;
    for (std::size_t c = first; c <= last; ++c) {
        oneRun = oneRun && table[c] == static_cast<std::uint8_t>(c + distance);
    }
    if (oneRun) {
        keyBytes.oneRun = true;
        keyBytes.runStart = static_cast<std::uint8_t>(first);
        keyBytes.runLast = static_cast<std::uint8_t>(last - first);
        keyBytes.distance = distance;
    }
    return keyBytes;
}

void collateKeyString(std::span<const std::uint8_t> chars, const CharacterKeyBytes& keyBytes,
                      std::span<std::uint8_t> out) {
    if (keyBytes.oneRun) {
        // The same bytes as the table gives, in a form the compiler turns into vector code.
        const std::uint8_t start = keyBytes.runStart;
        const std::uint8_t runLast = keyBytes.runLast;
        const std::uint8_t distance = keyBytes.distance;
        const std::uint8_t* in = chars.data();
        std::uint8_t* to = out.data();
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::uint8_t c = in[i];
            const auto offset = static_cast<std::uint8_t>(c - start);
            to[i] = static_cast<std::uint8_t>(c + (offset <= runLast ? distance : 0));
        }
        return;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = keyBytes.table[chars[i]];
    }
}

} // namespace shv::storage
