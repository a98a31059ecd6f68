#pragma once

#include <cstdint>

namespace shv::storage {

// The commit counter after a roll-back or a dropped log: one more, so that other processes
// see the change; but a file without a tree (counter 0) keeps 0, which is what says that it
// has no tree yet.
inline std::uint32_t counterAfterRollback(std::uint32_t counter) {
    return counter == 0 ? 0 : counter + 1;
}

} // namespace shv::storage
