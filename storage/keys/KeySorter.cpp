/*
 * Sorts items of key value and record id within a memory budget. Items gather in a batch; when it
 * reaches the budget, it is sorted and written out as a run file. finish() then either sorts the
 * one batch in memory or spills the rest and merges the runs, in several passes if there are too
 * many, and next() hands the items out from whichever source was chosen. The phase decides which
 * calls are accepted, and a failure that passes through fail() is kept and ends the work.
 */
#include "storage/keys/KeySorter.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <new>
#include <system_error>
#include <utility>

namespace shv::storage {
namespace {

// The lower bound also keeps the buffers from being empty: RunFile::write() would loop forever on
// a buffer of size 0.
constexpr std::size_t kMinBuffer = std::size_t{4} << 10;
constexpr std::size_t kMaxBuffer = std::size_t{1} << 20;

} // namespace

// fileSystem_ is initialised from options_, not from the moved-from parameter; this works because
// options_ is declared before it in the class.
KeySorter::KeySorter(KeySorterOptions options)
    : options_(std::move(options)),
      fileSystem_(options_.fileSystem != nullptr ? *options_.fileSystem : os::realFileSystem()) {
    // With a width of 1, a merge pass would replace one run by one run and the loop in
    // mergePasses() would never end.
    options_.mergeWidth = std::max<std::size_t>(options_.mergeWidth, 2);
}

// With the defaults, 64 MiB / 33 is about 1.9 MiB and is cut to 1 MiB; a budget of 1 MiB gives
// 31775 bytes for each buffer.
std::size_t KeySorter::bufferSize() const {
    // Every run being merged and the run being written share the budget.
    return std::clamp(options_.memoryBudget / (options_.mergeWidth + 1), kMinBuffer, kMaxBuffer);
}

Status KeySorter::fail(Status status) {
    phase_ = Phase::Failed;
    failure_ = status;
    merger_.clear();
    runs_.clear(); // removes their files
    batch_.clear(true);
    return status;
}

// Runs a step that may throw and turns both a returned and a thrown failure into the Failed phase.
// bad_alloc is caught first because it is itself a std::exception.
Status KeySorter::guarded(Status (KeySorter::*step)()) {
    try {
        Status status = (this->*step)();
        return status ? status : fail(status);
    } catch (const std::bad_alloc&) {
        return fail(Status::failure(error::kInsufficientMemory));
    } catch (const std::exception&) {
        return fail(Status::failure(error::kFileSystemError));
    }
}

Status KeySorter::add(std::span<const std::uint8_t> keyValue, std::uint32_t recordId) {
    if (phase_ == Phase::Failed) {
        return failure_;
    }
    if (phase_ != Phase::Adding) {
        return Status::failure(error::kFileSystemError); // items after finish(): a caller fault
    }
    if (itemCount_ == 0) {
        batch_.reserve(options_.memoryBudget);
    }
    try {
        batch_.add(keyValue, recordId);
    } catch (const std::bad_alloc&) {
        return fail(Status::failure(error::kInsufficientMemory));
    }
    ++itemCount_;
    if (batch_.memoryUse() >= options_.memoryBudget) {
        return guarded(&KeySorter::spill);
    }
    return Status::success();
}

Status KeySorter::spill() {
    // The directory is settled at the first spill and kept, so the sweep also runs just once and a
    // build that fits in memory does neither.
    if (directory_.empty()) {
        std::error_code failed;
        directory_ = options_.temporaryDirectory.empty()
                         ? std::filesystem::temp_directory_path(failed)
                         : options_.temporaryDirectory;
        if (failed) {
            return temporaryFileFailure(failed.value());
        }
        // Runs of builds that were killed go before this build adds its own.
        (void)removeLeftoverRunFiles(directory_);
    }
    batch_.sort();
    RunFile run;
    if (Status status = run.create(fileSystem_, directory_, bufferSize()); !status) {
        return status;
    }
    for (std::size_t index = 0; index < batch_.size(); ++index) {
        if (Status status = run.write(batch_.keyValue(index), batch_.recordId(index)); !status) {
            return status;
        }
    }
    if (Status status = run.finishWriting(); !status) {
        return status;
    }
    // Only a completely written run is kept; on the earlier returns the local RunFile is destroyed
    // and takes its file with it.
    runs_.push_back(std::move(run));
    ++spilledRuns_;
    batch_.clear(false); // the next batch reuses the memory
    return Status::success();
}

Status KeySorter::mergePasses() {
    if (!batch_.empty()) {
        if (Status status = spill(); !status) {
            return status;
        }
    }
    batch_.clear(true); // the merge buffers take the budget now
    // Each pass turns mergeWidth runs into one. With a width of 32, 70 runs become 39 and then 8,
    // which the final merge reads directly. The merged run goes to the back, so runs not yet
    // merged come first.
    while (runs_.size() > options_.mergeWidth) {
        const auto groupEnd = runs_.begin() + static_cast<std::ptrdiff_t>(options_.mergeWidth);
        std::vector<RunFile> group(std::make_move_iterator(runs_.begin()),
                                   std::make_move_iterator(groupEnd));
        runs_.erase(runs_.begin(), groupEnd);
        // The pass owns the group's files, so they are gone by the end of the iteration, also when
        // it returns early.
        RunMerger pass;
        if (Status status = pass.start(std::move(group), bufferSize()); !status) {
            return status;
        }
        RunFile merged;
        if (Status status = merged.create(fileSystem_, directory_, bufferSize()); !status) {
            return status;
        }
        SortItem item;
        for (bool done = false;;) {
            if (Status status = pass.next(item, done); !status) {
                return status;
            }
            if (done) {
                break;
            }
            if (Status status = merged.write(item.keyValue, item.recordId); !status) {
                return status;
            }
        }
        if (Status status = merged.finishWriting(); !status) {
            return status;
        }
        runs_.push_back(std::move(merged));
    }
    return merger_.start(std::move(runs_), bufferSize());
}

Status KeySorter::finish() {
    if (phase_ == Phase::Failed) {
        return failure_;
    }
    if (phase_ != Phase::Adding) {
        return Status::success();
    }
    if (runs_.empty()) {
        batch_.sort();
        nextInMemory_ = 0;
        phase_ = Phase::ReadingMemory;
        return Status::success();
    }
    // Set before the step runs: a failing step sets Failed, which an assignment afterwards would
    // overwrite.
    phase_ = Phase::ReadingRuns;
    return guarded(&KeySorter::mergePasses);
}

Status KeySorter::next(SortItem& item, bool& done) {
    switch (phase_) {
    case Phase::Failed:
        return failure_;
    case Phase::Adding:
        return Status::failure(error::kFileSystemError); // finish() first: a caller fault
    case Phase::ReadingMemory:
        done = nextInMemory_ >= batch_.size();
        if (!done) {
            const auto value = batch_.keyValue(nextInMemory_);
            try {
                item.keyValue.assign(value.begin(), value.end());
            } catch (const std::bad_alloc&) {
                return fail(Status::failure(error::kInsufficientMemory));
            }
            item.recordId = batch_.recordId(nextInMemory_);
            ++nextInMemory_;
        }
        return Status::success();
    case Phase::ReadingRuns:
        break;
    }
    try {
        if (Status status = merger_.next(item, done); !status) {
            return fail(status);
        }
    } catch (const std::bad_alloc&) {
        return fail(Status::failure(error::kInsufficientMemory));
    }
    return Status::success();
}

} // namespace shv::storage
