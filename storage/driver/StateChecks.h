#pragma once

#include "storage/driver/FileOperation.h"
#include "storage/driver/TableState.h"

#include <cstdint>

namespace shv::storage {

// What the file interface demands of a table's state before an operation and what the
// operation changes in it afterwards.
struct StateRule {
    std::uint32_t required = 0;
    std::uint32_t forbids = 0;
    std::uint32_t setsOnSuccess = 0;
    std::uint32_t clearsOnSuccess = 0;
    std::uint32_t clearsOnFailure = 0;
    // The operation opens what it needs when the table is closed (CREATE, COPY, BUILD, ...):
    // its requirements are then not checked.
    bool opensItself = false;
    // The operation reads a row: a pending hold request becomes a held row, a watch request an
    // armed watch, and both requests are used up whatever the outcome.
    bool readsRow = false;
};

const StateRule& stateRule(Operation operation);

// The verdict of the checks: proceed, skip without error, or fail with `error`.
struct StateVerdict {
    int error = error::kNone;
    bool skip = false;
    bool proceed() const { return error == error::kNone && !skip; }
};

// The checks themselves, in this order: damage is checked by the caller; a build with progress
// events refuses everything but CLOSE, NAME and property reads (92); a missing open gives 37;
// a present forbidden open gives 52, a present transaction 56, any other forbidden bit skips
// the operation; then the missing requirements: current row or sequence 33, exclusive 63,
// write access 5, any other (the table lock of UNLOCK) skips.
StateVerdict checkState(Operation operation, const TableState& state);

// Applies the success or failure columns of the operation's rule.
void updateState(Operation operation, bool succeeded, TableState& state);

} // namespace shv::storage
