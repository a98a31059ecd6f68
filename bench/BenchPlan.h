#pragma once

#include "bench/BookColumns.h"
#include "bench/BookGenerator.h"
#include "bench/RowDigest.h"
#include "catalogue/BookRecord.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace shv::bench {

// One save of the save workload: the book it edits (from 0) and the edited version it adds.
struct PlannedSave {
    std::uint32_t book = 0;
    catalogue::BookRecord record;
    ColumnValues columns; // views into `record`
};

// What every workload must give back, worked out from the generator alone, without any store.
// The catalogue the read workloads run on is the imported one after all the saves: the header
// record, the N books as imported (those that were saved now marked deleted) and one new row
// per save (marked deleted when a later save superseded it).
struct Expectations {
    std::uint64_t importedRows = 0;    // header + N books
    std::uint64_t savedRows = 0;       // importedRows + saves
    std::uint64_t titleKeyEntries = 0; // rows with a non-blank title key: all but the header
    RowSetDigest allRows;              // every row, deleted ones included
    RowSetDigest liveRows;             // the live version of each book
    RowSetDigest findHits;             // the TITLEKEY of each live book the find hits
};

// The collection, the saves and the expected results of one benchmark run.
class BenchPlan {
public:
    BenchPlan(const BookGenerator& generator, std::uint32_t books, std::uint32_t saves);
    BenchPlan(const BenchPlan&) = delete;
    BenchPlan& operator=(const BenchPlan&) = delete;

    // Empty when the plan is sound; otherwise why not (for example a needle that would match
    // bytes the text columns do not hold, so that the two kinds of find would differ).
    const std::string& error() const { return error_; }

    const BookGenerator& generator() const { return generator_; }
    std::uint32_t books() const { return books_; }
    std::span<const PlannedSave> saves() const { return saves_; }
    const Expectations& expected() const { return expected_; }

private:
    void planSaves(std::uint32_t saves);
    void computeExpectations();

    const BookGenerator& generator_;
    std::uint32_t books_;
    std::vector<PlannedSave> saves_;
    Expectations expected_;
    std::string error_;
};

// True when a live book is a hit of the find over the text columns: some text column holds the
// needle. (The program's find searches the whole record image; the plan checks that for the
// benchmark's needle the two agree on every book.)
bool textColumnsContain(const ColumnValues& values, std::string_view needle);

} // namespace shv::bench
