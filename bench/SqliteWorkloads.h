#pragma once

#include "bench/Workload.h"

namespace shv::bench {

// The workloads on SQLite, one database file in the run's folder. Every statement is prepared
// once; rows are bound and read through parameters and columns, never through SQL text.
// Book i of the collection is row i + 2 (the header record is row 1), as the import writes
// them; the save workload relies on that.
constexpr std::string_view kSqliteFile = "books.sqlite";

WorkloadResult sqliteImport(const WorkloadInput& input, Stopwatch& watch);
WorkloadResult sqliteSave(const WorkloadInput& input, Stopwatch& watch);
WorkloadResult sqliteLoad(const WorkloadInput& input, Stopwatch& watch);
WorkloadResult sqliteKeywalk(const WorkloadInput& input, Stopwatch& watch);
WorkloadResult sqliteFind(const WorkloadInput& input, Stopwatch& watch);
WorkloadResult sqliteBuild(const WorkloadInput& input, Stopwatch& watch);

} // namespace shv::bench
