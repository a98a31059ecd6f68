#pragma once

#include "storage/tree/PageStore.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shv::storage {

// What a check found: every broken invariant as one line (empty = sound), and counts.
struct CheckReport {
    std::vector<std::string> problems;
    std::size_t pages = 0;
    std::size_t indexPages = 0;
    std::size_t entries = 0; // the empty entry included
    std::size_t levels = 0;

    bool ok() const { return problems.empty(); }
    void add(std::string problem) { problems.push_back(std::move(problem)); }
};

// Walks the whole tree from the root and checks its own invariants: levels fall by one per
// step, entries ascend within and across pages, separators equal their child's smallest key
// part and carry no value, child numbers match, size estimates equal the recomputed value,
// no page exceeds the split limits, every page is reached once, the empty entry comes first.
// `visited` is told about each page reached (the file check uses it for zones and slots).
void checkTree(PageStore& store, CheckReport& report,
               const std::function<void(const Page&)>& visited = {});

} // namespace shv::storage
