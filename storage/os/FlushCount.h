#pragma once

#include <cstdint>

namespace shv::storage::os {

// How many durable flushes this process has asked of the real file system: every flush of a
// file's data and every flush of a directory's entries. The benchmark prints it beside its
// times, since a flush costs what the disk takes and nothing the engine computes.
std::uint64_t flushesSoFar();

// One flush is about to be asked of the system (called by the real file system only).
void countFlush();

} // namespace shv::storage::os
