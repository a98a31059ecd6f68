#pragma once

#include "storage/Status.h"

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace shv::storage {

// Byte images to be written at their offsets before the next flush.
using PlannedWrites = std::vector<std::pair<std::uint64_t, std::span<const std::uint8_t>>>;

// The images of one write, in the order they lie in the file.
using WritePieces = std::span<const std::span<const std::uint8_t>>;

// Writes every planned image, in offset order, images that lie next to each other going out
// in one write of at most about a megabyte: a commit writes thousands of pages, most of them
// neighbours (the log is one run), and one system call per page costs more than it should.
// Stops at the first failed write and returns its status. The images must not overlap.
Status writeInRuns(PlannedWrites& writes,
                   const std::function<Status(std::uint64_t, WritePieces)>& write);

} // namespace shv::storage
