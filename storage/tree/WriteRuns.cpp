#include "storage/tree/WriteRuns.h"

#include <algorithm>

namespace shv::storage {

namespace {

constexpr std::size_t kLargestRun = std::size_t{1} << 20;

} // namespace

Status
writeInRuns(PlannedWrites& writes,
            const std::function<Status(std::uint64_t, std::span<const std::uint8_t>)>& write) {
    std::sort(writes.begin(), writes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint8_t> run;
    std::size_t next = 0;
    while (next < writes.size()) {
        // The images from `next` on that follow each other without a gap.
        const std::uint64_t start = writes[next].first;
        std::uint64_t end = start + writes[next].second.size();
        std::size_t last = next + 1;
        while (last < writes.size() && writes[last].first == end &&
               end - start + writes[last].second.size() <= kLargestRun) {
            end += writes[last].second.size();
            ++last;
        }
        Status s;
        if (last == next + 1) {
            s = write(start, writes[next].second);
        } else {
            run.clear();
            for (std::size_t i = next; i < last; ++i) {
                run.insert(run.end(), writes[i].second.begin(), writes[i].second.end());
            }
            s = write(start, run);
        }
        if (!s) {
            return s;
        }
        next = last;
    }
    return Status::success();
}

} // namespace shv::storage
