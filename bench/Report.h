#pragma once

#include "bench/Runner.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace shv::bench {

struct RunSummary {
    std::uint32_t books = 0;
    std::uint32_t saves = 0;
    unsigned cores = 0;
    std::string sqliteVersion;
    std::uint64_t peakResidentBytes = 0;
    std::string workFolder;    // where the catalogues were made
    bool memoryBacked = false; // that folder is in memory: a flush waits for no disk
};

// A table for people: one line per workload with both stores' times, their ratio and files.
void printTable(std::ostream& out, const RunSummary& summary,
                const std::vector<WorkloadReport>& reports);
// One JSON object per workload and line, then one with the peak resident memory. A store that
// was not measured has null figures.
void printJson(std::ostream& out, const RunSummary& summary,
               const std::vector<WorkloadReport>& reports);

// The process's peak resident memory so far, in bytes.
std::uint64_t peakResidentBytes();

} // namespace shv::bench
