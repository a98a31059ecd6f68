/*
 * Fills two fixed buffers batch by batch, each next() overwriting what the previous call made, so
 * the spans must be used before calling it again. A row that fails extraction ends the sequence
 * for good, with count_ at 0 and the spans empty.
 */
#include "bench/ImportBatches.h"

#include <algorithm>

namespace shv::bench {

ImportBatches::ImportBatches(const BookGenerator& generator, std::uint32_t books,
                             std::size_t batchSize)
    : generator_(generator), rows_(std::uint64_t{books} + 1),
      records_(std::max<std::size_t>(batchSize, 1)), columns_(records_.size()) {}

bool ImportBatches::next() {
    count_ = 0;
    if (failed_ || nextRow_ >= rows_) {
        return false;
    }
    first_ = nextRow_;
    // For 1000 books in batches of 512, the 1001 rows come as 512 and then 489.
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(records_.size(), rows_ - nextRow_));
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t row = nextRow_ + i;
        if (row == 0) {
            generator_.header(records_[i]);
        } else {
            generator_.book(static_cast<std::uint32_t>(row - 1), records_[i]);
        }
        if (!extractColumns(records_[i], columns_[i])) {
            failed_ = true;
            return false;
        }
    }
    nextRow_ += count;
    count_ = count;
    return true;
}

} // namespace shv::bench
