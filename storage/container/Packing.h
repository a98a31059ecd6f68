#pragma once

#include "storage/Status.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shv::storage {

// Run-length packing of a page's entry area. Returns nothing when the area holds no run of at
// least four equal bytes (such an area is never packed).
std::optional<std::vector<std::uint8_t>> packEntryArea(std::span<const std::uint8_t> area);
// The same packing into `packed` (its old contents replaced, its room reused); false, with
// `packed` meaningless, when the area holds no such run.
bool packEntryAreaInto(std::span<const std::uint8_t> area, std::vector<std::uint8_t>& packed);
// The same packing appended to what `out` holds already (a page's header and child numbers);
// false, with the bytes appended meaningless, when the area holds no such run.
bool appendPackedEntryArea(std::span<const std::uint8_t> area, std::vector<std::uint8_t>& out);

// Unpacks into exactly `expandedLength` bytes. A literal group that would overrun the output is
// status 522, a repeat group status 530; packed data that ends before the output is full is
// also reported as 522, and a repeat group before any byte was copied as 530. Any correct
// packing is accepted: non-minimal counts, literal groups of length 0, repeat counts of 0, and
// anything after the point where the output is complete (the final 00 group) is not read.
Status unpackEntryArea(std::span<const std::uint8_t> packed, std::size_t expandedLength,
                       std::vector<std::uint8_t>& area);
// The same, stopping as soon as the first `wanted` bytes (at most expandedLength) are out: the
// area then holds at least those, and only the groups read so far were checked.
Status unpackAreaStart(std::span<const std::uint8_t> packed, std::size_t expandedLength,
                       std::size_t wanted, std::vector<std::uint8_t>& area);

} // namespace shv::storage
