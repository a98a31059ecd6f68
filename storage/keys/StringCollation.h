#pragma once

#include "storage/keys/Collation.h"

#include <cstdint>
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

} // namespace shv::storage
