#pragma once

#include "storage/Status.h"
#include "storage/table/StoredDefinition.h"

#include <cstdint>
#include <span>
#include <vector>

namespace shv::storage {

// The definition stream of a table: header (version, record length, field, memo and key
// counts), then the field, memo and key descriptions. u16 values are little-endian; texts end in
// a zero byte, with 00 01 for an absent and 00 00 for an empty text.
//
// The texts must not hold zero bytes (validateDeclaration refuses them) and the counts must fit
// in a u16; the encoder writes what it is given.
std::vector<std::uint8_t> encodeDefinition(const StoredDefinition& definition);

// Reads a stream back. The decoder is purely structural: a stream that ends before the
// descriptions its header announces, or a text whose zero first byte is followed by anything but
// 00 or 01, is error 36 (Invalid Data File) and leaves `definition` untouched. Values that are
// readable but describe an impossible table (limits, types, nesting, key components) are
// judged by validateDefinition. Bytes after the last description are ignored.
Status decodeDefinition(std::span<const std::uint8_t> stream, StoredDefinition& definition);

} // namespace shv::storage
