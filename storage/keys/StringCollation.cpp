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
    CharacterKeyBytes keyBytes{};
    for (std::size_t c = 0; c < keyBytes.size(); ++c) {
        const std::uint8_t character = static_cast<std::uint8_t>(c);
        collateKeyString(std::span(&character, 1), collation, oem, foldCase,
                         std::span(&keyBytes[c], 1));
    }
    return keyBytes;
}

void collateKeyString(std::span<const std::uint8_t> chars, const CharacterKeyBytes& keyBytes,
                      std::span<std::uint8_t> out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = keyBytes[chars[i]];
    }
}

} // namespace shv::storage
