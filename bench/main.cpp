// The storage benchmark: the same catalogue work on our storage engine and on SQLite, the
// embedded store a user with a large collection would otherwise keep the books in.
//
// Every result is checked against what the generated collection must give (row counts, row
// fingerprints, find hits), so a broken workload fails loudly instead of printing a fast time.

#include "bench/BenchPlan.h"
#include "bench/BookGenerator.h"
#include "bench/Folders.h"
#include "bench/Options.h"
#include "bench/Report.h"
#include "bench/Runner.h"
#include "bench/SyncCountingVfs.h"

#include <filesystem>
#include <iostream>
#include <sqlite3.h>
#include <system_error>
#include <thread>

int main(int argc, char** argv) {
    using namespace shv::bench;
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::cerr << "shv_bench: " << error << "\n" << usageText();
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    std::error_code code;
    std::filesystem::path workRoot = options.workDir;
    if (workRoot.empty() && options.flushFree) {
        workRoot = "/dev/shm";
    }
    if (workRoot.empty()) {
        workRoot = std::filesystem::temp_directory_path(code);
    } else {
        std::filesystem::create_directories(workRoot, code);
    }
    if (code) {
        std::cerr << "shv_bench: no work folder: " << code.message() << "\n";
        return 2;
    }
    const bool inMemory = memoryBacked(workRoot);
    if (options.flushFree && !inMemory) {
        std::cerr << "shv_bench: --flush-free needs a memory-backed work folder; "
                  << workRoot.string() << " is not\n";
        return 2;
    }
    if (!installSyncCountingVfs(error)) {
        std::cerr << "shv_bench: " << error << "\n";
        return 2;
    }

    const BookGenerator generator;
    std::cerr << "planning " << options.books << " books and " << options.saves << " saves\n";
    const BenchPlan plan(generator, options.books, options.saves);
    if (!plan.error().empty()) {
        std::cerr << "shv_bench: FAILED: " << plan.error() << "\n";
        return 1;
    }

    Runner runner(plan, workRoot, options.repetitions, options.keep);
    std::vector<WorkloadReport> reports;
    for (const WorkloadId id : options.workloads) {
        std::cerr << workloadName(id) << " (" << runner.repetitions(id) << " runs)\n";
        WorkloadReport report;
        if (!runner.run(id, report, error)) {
            std::cerr << "shv_bench: FAILED: " << error << "\n";
            return 1;
        }
        reports.push_back(std::move(report));
    }

    RunSummary summary;
    summary.books = options.books;
    summary.saves = options.saves;
    summary.cores = std::thread::hardware_concurrency();
    summary.sqliteVersion = sqlite3_libversion();
    summary.peakResidentBytes = peakResidentBytes();
    summary.workFolder = workRoot.string();
    summary.memoryBacked = inMemory;
    if (options.json) {
        printJson(std::cout, summary, reports);
    } else {
        printTable(std::cout, summary, reports);
    }
    return 0;
}
