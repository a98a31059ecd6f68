/*
 * Maps workloads to their names and starting catalogues, and reads the calling thread's processor
 * clock for Stopwatch.
 */
#include "bench/Workload.h"

#include <ctime>

namespace shv::bench {

namespace {
// Indexed by the WorkloadId value, so the order must match the enum.
constexpr std::array<std::string_view, kWorkloadCount> kNames = {"import",  "save", "load",
                                                                 "keywalk", "find", "build"};
} // namespace

double Stopwatch::threadCpuSeconds() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) {
        return 0; // no such clock: the processor figures stay 0
    }
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string_view workloadName(WorkloadId id) {
    return kNames[static_cast<std::size_t>(id)];
}

// Only an exact match counts, letter case included; anything else gives nullopt.
std::optional<WorkloadId> workloadFromName(std::string_view name) {
    for (const WorkloadId id : kAllWorkloads) {
        if (workloadName(id) == name) {
            return id;
        }
    }
    return std::nullopt;
}

StartState startState(WorkloadId id) {
    switch (id) {
    case WorkloadId::Import:
        return StartState::Empty;
    case WorkloadId::Save:
        return StartState::Imported;
    // Load, Keywalk, Find and Build share the catalogue left by the saves.
    default:
        return StartState::Saved;
    }
}

} // namespace shv::bench
