#pragma once

#include "storage/Status.h"

#include <cstdint>

namespace shv::storage {

// The state bits the file interface keeps for every declared table and checks before each
// operation (StateChecks.h).
namespace statebit {
constexpr std::uint32_t kOpen = 1u << 0;
constexpr std::uint32_t kCurrentRow = 1u << 1;
constexpr std::uint32_t kTransaction = 1u << 2;
constexpr std::uint32_t kStreaming = 1u << 3;
constexpr std::uint32_t kLocked = 1u << 4;
constexpr std::uint32_t kSequence = 1u << 5;
constexpr std::uint32_t kWrite = 1u << 6;     // access bits of the open mode not 0
constexpr std::uint32_t kExclusive = 1u << 7; // deny write or deny all (or a table lock)
constexpr std::uint32_t kHoldRequested = 1u << 8;
constexpr std::uint32_t kRowHeld = 1u << 9;
constexpr std::uint32_t kWatchRequested = 1u << 10;
constexpr std::uint32_t kWatchArmed = 1u << 11;
constexpr std::uint32_t kIndexBuilt = 1u << 12; // some run-time index of the table is built
constexpr std::uint32_t kBuilding = 1u << 13;
constexpr std::uint32_t kProgressEvents = 1u << 14;
} // namespace statebit

struct TableState {
    std::uint32_t bits = 0;
    // Set by an internal consistency failure (error 90); cleared only by CLOSE.
    Status damage;
    // Exclusive as the open mode gave it, restored when a table lock ends.
    bool exclusiveByMode = false;

    bool has(std::uint32_t bit) const { return (bits & bit) == bit; }
    void set(std::uint32_t bit) { bits |= bit; }
    void clear(std::uint32_t bit) { bits &= ~bit; }
    bool damaged() const { return !damage.ok(); }
};

} // namespace shv::storage
