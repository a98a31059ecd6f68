/*
 * Keeps one process-wide tally of flushes; relaxed atomics suffice because no other data is
 * published through it.
 */
#include "storage/os/FlushCount.h"

#include <atomic>

namespace shv::storage::os {

namespace {

std::atomic<std::uint64_t> flushes{0};

} // namespace

std::uint64_t flushesSoFar() {
    return flushes.load(std::memory_order_relaxed);
}

void countFlush() {
    flushes.fetch_add(1, std::memory_order_relaxed);
}

} // namespace shv::storage::os
