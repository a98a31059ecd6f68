/*
 * Sorts the caller's list in place by offset, then walks it once, handing each run of adjoining
 * images to the callback as pieces, without copying bytes.
 */
#include "storage/tree/WriteRuns.h"

#include <algorithm>

namespace shv::storage {

namespace {

constexpr std::size_t kLargestRun = std::size_t{1} << 20;

} // namespace

Status writeInRuns(PlannedWrites& writes,
                   const std::function<Status(std::uint64_t, WritePieces)>& write) {
    std::sort(writes.begin(), writes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::span<const std::uint8_t>> run;
    std::size_t next = 0;
    while (next < writes.size()) {
        // The images from `next` on that follow each other without a gap.
        const std::uint64_t start = writes[next].first;
        std::uint64_t end = start + writes[next].second.size();
        std::size_t last = next + 1;
        // The first image skips the size check, so one above kLargestRun still goes out, alone.
        // Images of 4096 bytes at 0, 4096 and 12288 give two runs, split at the gap after 8192.
        while (last < writes.size() && writes[last].first == end &&
               end - start + writes[last].second.size() <= kLargestRun) {
            end += writes[last].second.size();
            ++last;
        }
        run.clear();
        for (std::size_t i = next; i < last; ++i) {
            run.push_back(writes[i].second);
        }
        if (Status s = write(start, run); !s) {
            return s;
        }
        next = last;
    }
    return Status::success();
}

} // namespace shv::storage
