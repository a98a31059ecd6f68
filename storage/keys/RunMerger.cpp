#include "storage/keys/RunMerger.h"

#include <algorithm>
#include <utility>

namespace shv::storage {

bool RunMerger::before(std::size_t left, std::size_t right) const {
    const SortItem& a = sources_[left].current;
    const SortItem& b = sources_[right].current;
    const int order = compareSortItems(a.keyValue, a.recordId, b.keyValue, b.recordId);
    // Equal items leave in run order, so the merge is stable.
    return order != 0 ? order < 0 : left < right;
}

void RunMerger::pushSource(std::size_t index) {
    heap_.push_back(index);
    // std heaps keep the largest on top: order them by "comes after".
    std::push_heap(heap_.begin(), heap_.end(),
                   [this](std::size_t a, std::size_t b) { return before(b, a); });
}

void RunMerger::clear() {
    heap_.clear();
    sources_.clear();
}

Status RunMerger::start(std::vector<RunFile> runs, std::size_t bufferSize) {
    clear();
    sources_.reserve(runs.size());
    for (auto& run : runs) {
        sources_.push_back(Source{std::move(run), {}});
    }
    heap_.reserve(sources_.size());
    for (std::size_t index = 0; index < sources_.size(); ++index) {
        Source& source = sources_[index];
        if (Status status = source.file.openForReading(bufferSize); !status) {
            return status;
        }
        bool done = false;
        if (Status status = source.file.read(source.current, done); !status) {
            return status;
        }
        if (!done) {
            pushSource(index);
        }
    }
    return Status::success();
}

Status RunMerger::next(SortItem& item, bool& done) {
    if (heap_.empty()) {
        done = true;
        return Status::success();
    }
    std::pop_heap(heap_.begin(), heap_.end(),
                  [this](std::size_t a, std::size_t b) { return before(b, a); });
    const std::size_t index = heap_.back();
    heap_.pop_back();
    Source& source = sources_[index];
    // Hand the item out and read the run's next one into the buffer the caller gave back.
    std::swap(item, source.current);
    bool runDone = false;
    if (Status status = source.file.read(source.current, runDone); !status) {
        return status;
    }
    if (runDone) {
        source.file.remove();
    } else {
        pushSource(index);
    }
    done = false;
    return Status::success();
}

} // namespace shv::storage
