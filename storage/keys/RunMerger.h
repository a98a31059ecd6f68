#pragma once

#include "storage/Status.h"
#include "storage/keys/RunFile.h"
#include "storage/keys/SortItem.h"

#include <cstddef>
#include <vector>

namespace shv::storage {

// Merges sorted runs into one sorted sequence, reading each run through a buffer of its own.
// The run files are removed when the merger is destroyed or started again.
class RunMerger {
public:
    Status start(std::vector<RunFile> runs, std::size_t bufferSize);
    // The next item in build order, or `done` once every run is used up.
    Status next(SortItem& item, bool& done);
    void clear();

private:
    struct Source {
        RunFile file;
        SortItem current;
    };
    bool before(std::size_t left, std::size_t right) const;
    void pushSource(std::size_t index);

    std::vector<Source> sources_;
    std::vector<std::size_t> heap_; // sources that still hold an item, smallest on top
};

} // namespace shv::storage
