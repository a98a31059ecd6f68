#pragma once

#include "bench/BenchPlan.h"
#include "bench/Folders.h"
#include "bench/Workload.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace shv::bench {

// One store's figures for one workload.
struct SideFigures {
    bool measured = false;       // false: the store has no such workload yet
    double seconds = 0;          // median of the runs
    std::vector<double> runs;    // every run's measured time
    double cpuSeconds = 0;       // median of the runs' processor time (see Stopwatch)
    std::vector<double> cpuRuns; // every run's processor time
    std::uint64_t fileBytes = 0; // the catalogue's files after the first run
    std::uint64_t rows = 0;      // what the runs gave back (already checked)
    std::uint64_t flushes = 0;   // durable flushes the first run asked for
};

struct WorkloadReport {
    WorkloadId id{};
    SideFigures engine;
    SideFigures sqlite;
    double loadAverage = -1; // the machine's load average (1 minute) when both were done
};

// Runs workloads on both stores, each run in a fresh folder of its own, and checks every
// result against the plan. A workload that starts from a catalogue gets a copy of it: the
// imported catalogue, or the imported one after the saves, made once per store by that
// store's own import and save workloads (the first measured run of those is kept for it).
class Runner {
public:
    // With `keepFolders`, every run's folder stays in the work folder afterwards.
    Runner(const BenchPlan& plan, std::filesystem::path workRoot, std::uint32_t repetitions,
           bool keepFolders);

    // Measures one workload on both stores; false, with what went wrong, when a store failed
    // or gave back a result other than the plan's.
    bool run(WorkloadId id, WorkloadReport& report, std::string& error);

    std::uint32_t repetitions(WorkloadId id) const;

private:
    struct StoreBases {
        TempFolder imported;
        TempFolder saved;
    };

    bool measure(const StoreSide& side, StoreBases& bases, WorkloadId id, SideFigures& figures,
                 std::string& error);
    // Makes a fresh folder for a run and copies into it the catalogue the workload starts from.
    bool prepareFolder(const StoreSide& side, StoreBases& bases, WorkloadId id,
                       std::string_view label, TempFolder& folder, std::string& error);
    // The folder of the catalogue in `state`, made when first asked for.
    bool base(const StoreSide& side, StoreBases& bases, StartState state, const TempFolder*& folder,
              std::string& error);
    bool check(const StoreSide& side, WorkloadId id, const WorkloadResult& result,
               std::string& error) const;

    const BenchPlan& plan_;
    std::filesystem::path workRoot_;
    std::uint32_t repetitions_;
    bool keepFolders_;
    StoreBases engineBases_;
    StoreBases sqliteBases_;
};

double median(std::vector<double> values);

} // namespace shv::bench
