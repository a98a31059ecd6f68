#pragma once

#include "storage/keys/Collation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace shv::storage {

// Turns the characters of a string component (already cut or zero-filled to the component's
// size) into its key bytes, exactly `out.size()` of them (the same size as `chars`):
//  - case-insensitive keys first fold every upper-case letter to its case-table counterpart;
//  - an expanding character yields its first replacement and then its second (a 0 there is a
//    0 byte), pushing the rest of the input out; the output is cut at the component's size;
//  - ordinary tables then map each byte through the sort table; OEM tables convert the
//    expanded bytes to the OEM character set and map them through the OEM sort table.
void collateKeyString(std::span<const std::uint8_t> chars, const Collation& collation, bool oem,
                      bool foldCase, std::span<std::uint8_t> out);

// The key byte of each character under one collation, character set and case rule. Without
// expansions every character becomes one key byte of its own, so a string's key bytes are
// its characters mapped through this table. Most tables (the program's own collation above
// all) leave every character but one run alone and move that run by one distance (A-Z to
// a-z, or nothing at all); such a table is also kept in that form, which maps a string with
// no lookups.
struct CharacterKeyBytes {
    std::array<std::uint8_t, 256> table{};
    bool oneRun = false; // the table leaves every character outside one run alone
    std::uint8_t runStart = 0;
    std::uint8_t runLast = 0;  // the run is runStart to runStart + runLast
    std::uint8_t distance = 0; // added to each character of the run (0: no run moves)
};
// nullopt when the collation expands characters.
std::optional<CharacterKeyBytes> characterKeyBytes(const Collation& collation, bool oem,
                                                   bool foldCase);

// collateKeyString through such a table: `out` has the size of `chars`.
void collateKeyString(std::span<const std::uint8_t> chars, const CharacterKeyBytes& keyBytes,
                      std::span<std::uint8_t> out);

} // namespace shv::storage
