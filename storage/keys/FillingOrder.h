#pragma once

#include <cstddef>
#include <vector>

namespace shv::storage {

// The order in which to insert a run of new entries, given in ascending key order, so that
// the leaf pages they make end up about three quarters full.
//
// A page splits at its middle, and entries arriving in key order (either way) keep landing
// on one side of each split, so the other half never fills again: inserted in order, pages
// stay half full. Worse, the first key entries of a table sit in the same leaf as a 14.5 KB
// data row, so in ascending order every insert splits off a page with one or two entries.
// Inserting from the largest down keeps the new entries away from that row, and doing it in
// two passes (first two of every three entries, evenly spread, then the rest) lets the pages
// the first pass left half full take the second pass's entries between their own: each ends
// about three quarters full. Not fuller: a full page splits at the next entry a save adds,
// and every split is a new page to place at the commit.
//
// Returns the positions 0 to count - 1, each once.
std::vector<std::size_t> fillingOrder(std::size_t count);

} // namespace shv::storage
