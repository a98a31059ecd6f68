#pragma once

#include "bench/BenchPlan.h"
#include "bench/RowDigest.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shv::bench {

// The work measured on each store, in the order the runner runs them.
//   import   create the catalogue, write the header and N books, then make the key entries
//   save     1,000 saves, each one durable transaction: the displayed version written back
//            marked deleted, the edited version added as a new row
//   load     read every row in record order, every field of it (the load step's visit)
//   keywalk  every live book in the order of the title key (what a sorted listing walks)
//   find     a substring search of the live books (the Find command)
//   build    rebuild every key of the catalogue
enum class WorkloadId : std::uint8_t { Import, Save, Load, Keywalk, Find, Build };
constexpr std::size_t kWorkloadCount = 6;
constexpr std::array<WorkloadId, kWorkloadCount> kAllWorkloads = {
    WorkloadId::Import,  WorkloadId::Save, WorkloadId::Load,
    WorkloadId::Keywalk, WorkloadId::Find, WorkloadId::Build};

std::string_view workloadName(WorkloadId id);
std::optional<WorkloadId> workloadFromName(std::string_view name);

// The catalogue a workload starts from: none (import makes it), the imported catalogue (save),
// or the imported catalogue after the saves (every other workload).
enum class StartState : std::uint8_t { Empty, Imported, Saved };
StartState startState(WorkloadId id);

// Accumulates the measured time; a workload runs it only around the work being measured (not
// around generating rows, preparing statements or checking results). It keeps the wall-clock
// time of the measured blocks and the processor time this thread spent in them (its own and the
// system's work for it, without the time it waited, for a flush above all): on a machine shared
// with other work the processor time moves far less than the wall clock.
class Stopwatch {
public:
    void start() {
        started_ = Clock::now();
        cpuStarted_ = threadCpuSeconds();
    }
    void stop() {
        total_ += Clock::now() - started_;
        cpuTotal_ += threadCpuSeconds() - cpuStarted_;
    }
    double seconds() const { return std::chrono::duration<double>(total_).count(); }
    double cpuSeconds() const { return cpuTotal_; }

private:
    static double threadCpuSeconds();

    using Clock = std::chrono::steady_clock;
    Clock::time_point started_{};
    Clock::duration total_{};
    double cpuStarted_ = 0;
    double cpuTotal_ = 0;
};

// Runs the stopwatch for the life of a scope, so that every way out of a measured block,
// failures included, stops it.
class Timed {
public:
    explicit Timed(Stopwatch& watch) : watch_(watch) { watch_.start(); }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;
    ~Timed() { watch_.stop(); }

private:
    Stopwatch& watch_;
};

struct WorkloadInput {
    const BenchPlan& plan;
    // This run's own folder on the benchmark disk. For a workload that starts from a catalogue,
    // the runner has copied every file of that catalogue's folder into it; files the workload
    // leaves here are what its file size counts, and what later workloads start from.
    std::filesystem::path folder;
};

// What a workload reports back for the runner to check against the plan's expectations.
//   import   rows = rows in the catalogue afterwards (importedRows)
//   save     rows = rows in the catalogue afterwards (savedRows)
//   load     rows = rows read (savedRows), digest = of every row read (allRows)
//   keywalk  rows = books visited (liveRows.rows), digest = of the books visited (liveRows)
//   find     rows = hits, digest = of the hits' MOV:TITLEKEY texts (findHits)
//   build    rows = entries of the title key afterwards (titleKeyEntries)
struct WorkloadResult {
    std::string error; // empty when the work was done; otherwise what failed
    std::uint64_t rows = 0;
    std::optional<RowSetDigest> digest;

    static WorkloadResult failure(std::string message) {
        WorkloadResult result;
        result.error = std::move(message);
        return result;
    }
    // The rows a reading workload gave, and their digest.
    static WorkloadResult of(const RowSetDigest& digest) {
        WorkloadResult result;
        result.rows = digest.rows;
        result.digest = digest;
        return result;
    }
};

using WorkloadFunction = WorkloadResult (*)(const WorkloadInput& input, Stopwatch& watch);

// One store's implementation of the workloads; a null entry is a workload not measured yet.
struct StoreSide {
    std::string_view name; // "engine", "sqlite"
    std::array<WorkloadFunction, kWorkloadCount> workloads{};
    // The store's durable flushes so far in this process, counted where it asks the system.
    std::uint64_t (*flushesSoFar)() = nullptr;

    WorkloadFunction workload(WorkloadId id) const {
        return workloads[static_cast<std::size_t>(id)];
    }
};

const StoreSide& sqliteSide();
const StoreSide& engineSide();

} // namespace shv::bench
