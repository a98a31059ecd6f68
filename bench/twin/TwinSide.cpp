// One side of the twin benchmark: this file is compiled once for each of the two trees, with
// `shv` renamed to that tree's own namespace and TWIN_SIDE naming the functions main() calls,
// so that both builds of the engine live in one process side by side.
#include "bench/BenchPlan.h"
#include "bench/BookGenerator.h"
#include "bench/Runner.h"
#include "bench/SyncCountingVfs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace TWIN_SIDE {

struct Side {
    shv::bench::BookGenerator generator;
    std::unique_ptr<shv::bench::BenchPlan> plan;
    std::unique_ptr<shv::bench::Runner> runner;
};

bool installVfs() {
    std::string error;
    if (!shv::bench::installSyncCountingVfs(error)) {
        std::fprintf(stderr, "twin: %s\n", error.c_str());
        return false;
    }
    return true;
}

Side* makeSide(unsigned books, const std::string& workRoot) {
    auto side = std::make_unique<Side>();
    std::filesystem::create_directories(workRoot);
    side->plan = std::make_unique<shv::bench::BenchPlan>(side->generator, books, 1000);
    if (!side->plan->error().empty()) {
        std::fprintf(stderr, "twin: %s\n", side->plan->error().c_str());
        return nullptr;
    }
    side->runner = std::make_unique<shv::bench::Runner>(*side->plan, workRoot, 1, false);
    return side.release();
}

bool knowsWorkload(const char* name) {
    return shv::bench::workloadFromName(name).has_value();
}

// The engine's time of one run of the workload (SQLite runs too, as in every run of the
// benchmark, so that both sides leave the machine in the same state); below 0 on a failure.
double engineSeconds(Side& side, const char* name) {
    shv::bench::WorkloadReport report;
    std::string error;
    if (!side.runner->run(*shv::bench::workloadFromName(name), report, error)) {
        std::fprintf(stderr, "twin: %s\n", error.c_str());
        return -1;
    }
    return report.engine.seconds;
}

} // namespace TWIN_SIDE
