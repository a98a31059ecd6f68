#pragma once

#include "bench/BookColumns.h"
#include "bench/BookGenerator.h"
#include "catalogue/BookRecord.h"

#include <cstdint>
#include <span>
#include <vector>

namespace shv::bench {

// The rows an import writes, in this order: the header record, then books 0 to N-1; so the
// header is row 0 and book i is row i + 1. They are generated a batch at a time, so that an
// import can stop its stopwatch while the next batch is made and memory stays small whatever
// the size of the collection. Each row comes as its record image and as its column values.
class ImportBatches {
public:
    ImportBatches(const BookGenerator& generator, std::uint32_t books, std::size_t batchSize = 512);

    // Makes the next batch; false when every row has been given (or a row could not be turned
    // into column values, which failed() then tells).
    bool next();
    bool failed() const { return failed_; }

    std::uint64_t firstRow() const { return first_; } // row number of records()[0]
    std::span<const catalogue::BookRecord> records() const { return {records_.data(), count_}; }
    std::span<const ColumnValues> columns() const { return {columns_.data(), count_}; }

private:
    const BookGenerator& generator_;
    std::uint64_t rows_;
    std::uint64_t first_ = 0;
    std::uint64_t nextRow_ = 0;
    std::size_t count_ = 0;
    bool failed_ = false;
    std::vector<catalogue::BookRecord> records_;
    std::vector<ColumnValues> columns_;
};

} // namespace shv::bench
