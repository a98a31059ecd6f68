#pragma once

#include "storage/Status.h"
#include "storage/keys/RunFile.h"
#include "storage/keys/RunMerger.h"
#include "storage/keys/SortBatch.h"
#include "storage/keys/SortItem.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace shv::storage {

struct KeySorterOptions {
    // About the most memory the items and buffers take; a larger build spills sorted runs to
    // temporary files and merges them.
    std::size_t memoryBudget = std::size_t{64} << 20;
    // Where the runs go; empty means the system's temporary directory.
    std::filesystem::path temporaryDirectory;
    // How many runs one merge reads at once; more runs are merged in passes first.
    std::size_t mergeWidth = 32;
    // The file system the runs go through; none means the real one. A test gives one that
    // fails, to show what a failure while spilling does.
    os::FileSystem* fileSystem = nullptr;
};

// The sorter of a key build: takes (key value, record id) items in any order and gives them back
// by key value, then record id. Errors are values; after one, every call returns it again and
// the temporary files are already gone. Temporary files never outlive the sorter.
class KeySorter {
public:
    explicit KeySorter(KeySorterOptions options = {});
    KeySorter(const KeySorter&) = delete;
    KeySorter& operator=(const KeySorter&) = delete;

    Status add(std::span<const std::uint8_t> keyValue, std::uint32_t recordId);
    // Ends the input. Items are then taken with next().
    Status finish();
    // The next item in order, or `done` (with `item` unspecified) once all were taken.
    Status next(SortItem& item, bool& done);

    std::size_t itemCount() const { return itemCount_; }
    // How many sorted runs went to temporary files (0: the build fitted in memory).
    std::size_t spilledRuns() const { return spilledRuns_; }

private:
    enum class Phase { Adding, ReadingMemory, ReadingRuns, Failed };

    Status spill();
    Status mergePasses();
    Status fail(Status status);
    Status guarded(Status (KeySorter::*step)());
    std::size_t bufferSize() const;

    KeySorterOptions options_;
    Phase phase_ = Phase::Adding;
    Status failure_;
    SortBatch batch_;
    std::size_t nextInMemory_ = 0;
    std::vector<RunFile> runs_;
    RunMerger merger_;
    std::filesystem::path directory_;
    os::FileSystem& fileSystem_;
    std::size_t itemCount_ = 0;
    std::size_t spilledRuns_ = 0;
};

} // namespace shv::storage
