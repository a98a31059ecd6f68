/*
 * Takes a workload through both stores, engine first, and turns the repeated runs into one set of
 * figures per store. Each run gets a prepared folder, the store's function does the work there,
 * and the result is compared with the plan before its times are recorded. Start catalogues sit in
 * two slots per store, filled by moving in the folder of a first measured import or save, or by an
 * unrecorded run when a workload needs one sooner. The first failure stops everything and comes
 * back through the error string.
 */
#include "bench/Runner.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace shv::bench {

namespace {

std::string sideLabel(const StoreSide& side, WorkloadId id) {
    return std::string(side.name) + " " + std::string(workloadName(id));
}

} // namespace

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    // Sorting works on the function's own copy, so the caller's runs keep their order. {3, 1, 2}
    // gives 2; {4, 1, 2, 3} has two middle values and gives their mean, 2.5.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Runner::Runner(const BenchPlan& plan, std::filesystem::path workRoot, std::uint32_t repetitions,
               bool keepFolders)
    : plan_(plan), workRoot_(std::move(workRoot)), repetitions_(repetitions),
      keepFolders_(keepFolders) {}

std::uint32_t Runner::repetitions(WorkloadId id) const {
    // A number given by the caller overrides the choice below for every workload.
    if (repetitions_ != 0) {
        return repetitions_;
    }
    switch (id) {
    case WorkloadId::Load:
    case WorkloadId::Keywalk:
    case WorkloadId::Find:
        return 5;
    case WorkloadId::Save:
        // Each durable commit waits for the disk, whose flush times vary from run to run.
        return 3;
    // Import and Build end up here. A plan of 20,000 books still gets three runs, one of 20,001
    // gets a single run.
    default:
        // The long, writing workloads run once on a full-size collection.
        return plan_.books() <= 20000 ? 3 : 1;
    }
}

bool Runner::run(WorkloadId id, WorkloadReport& report, std::string& error) {
    report.id = id;
    // If the engine fails, the SQLite side is not started, and the report is left partly filled.
    if (!measure(engineSide(), engineBases_, id, report.engine, error) ||
        !measure(sqliteSide(), sqliteBases_, id, report.sqlite, error)) {
        return false;
    }
    // getloadavg returns how many samples it wrote. With anything but 1 the report keeps its
    // earlier value, -1 in a fresh one.
    double load[1] = {-1};
    if (getloadavg(load, 1) == 1) {
        report.loadAverage = load[0];
    }
    return true;
}

bool Runner::measure(const StoreSide& side, StoreBases& bases, WorkloadId id, SideFigures& figures,
                     std::string& error) {
    // Clears figures from an earlier call, so that a reused report does not gather old runs into
    // the new median.
    figures = SideFigures();
    const WorkloadFunction work = side.workload(id);
    if (work == nullptr) {
        return true; // not measured yet on this store
    }
    const std::uint32_t runs = repetitions(id);
    for (std::uint32_t run = 0; run < runs; ++run) {
        TempFolder folder;
        const std::string label = std::string(side.name) + "-" + std::string(workloadName(id)) +
                                  "-" + std::to_string(run + 1);
        if (!prepareFolder(side, bases, id, label, folder, error)) {
            return false;
        }
        Stopwatch watch;
        // Read after the folder is ready, so flushes made while building or copying a start
        // catalogue stay out of the difference.
        const std::uint64_t flushesBefore = side.flushesSoFar();
        const WorkloadResult result = work(WorkloadInput{plan_, folder.path()}, watch);
        const std::uint64_t flushes = side.flushesSoFar() - flushesBefore;
        if (!result.error.empty()) {
            error = sideLabel(side, id) + ": " + result.error;
            return false;
        }
        if (!check(side, id, result, error)) {
            return false;
        }
        figures.runs.push_back(watch.seconds());
        figures.cpuRuns.push_back(watch.cpuSeconds());
        // Size, rows and flushes come from the first run alone. The size has to be taken before
        // the folder may be moved into a base slot below. A slot that is already filled is left as
        // it is, so later workloads keep the same start.
        if (run == 0) {
            figures.fileBytes = folderBytes(folder.path());
            figures.rows = result.rows;
            figures.flushes = flushes;
            // The first import or save made just the catalogue the later workloads start from.
            if (id == WorkloadId::Import && !bases.imported.exists()) {
                bases.imported = std::move(folder);
            } else if (id == WorkloadId::Save && !bases.saved.exists()) {
                bases.saved = std::move(folder);
            }
        }
    }
    // Set only after every run has passed its check, so a failure partway leaves the side
    // unmeasured.
    figures.measured = true;
    figures.seconds = median(figures.runs);
    figures.cpuSeconds = median(figures.cpuRuns);
    return true;
}

bool Runner::prepareFolder(const StoreSide& side, StoreBases& bases, WorkloadId id,
                           std::string_view label, TempFolder& folder, std::string& error) {
    const StartState state = startState(id);
    const TempFolder* start = nullptr;
    // base() may call back into this method to prepare the maker's own folder. That recursion ends
    // when it reaches a workload starting from Empty, or a base that already exists.
    if (state != StartState::Empty && !base(side, bases, state, start, error)) {
        return false;
    }
    if (!folder.create(workRoot_, label, error)) {
        return false;
    }
    // Marked before the copy, so the folder is kept even if copying into it fails.
    if (keepFolders_) {
        folder.keep();
    }
    return start == nullptr || copyFolderFiles(start->path(), folder.path(), error);
}

bool Runner::base(const StoreSide& side, StoreBases& bases, StartState state,
                  const TempFolder*& folder, std::string& error) {
    // Any state other than Imported selects the saved catalogue, so callers must deal with Empty
    // beforehand.
    TempFolder& wanted = state == StartState::Imported ? bases.imported : bases.saved;
    if (!wanted.exists()) {
        const WorkloadId maker =
            state == StartState::Imported ? WorkloadId::Import : WorkloadId::Save;
        const WorkloadFunction work = side.workload(maker);
        if (work == nullptr) {
            error = std::string(side.name) + ": a workload needs the " +
                    std::string(workloadName(maker)) + " workload, which it does not have";
            return false;
        }
        TempFolder made;
        const std::string label =
            std::string(side.name) + "-" + (state == StartState::Imported ? "imported" : "saved");
        if (!prepareFolder(side, bases, maker, label, made, error)) {
            return false;
        }
        // The workload function requires a stopwatch, but the time of this preparatory run enters
        // no figures.
        Stopwatch unused;
        const WorkloadResult result = work(WorkloadInput{plan_, made.path()}, unused);
        if (!result.error.empty()) {
            error = sideLabel(side, maker) + ": " + result.error;
            return false;
        }
        if (!check(side, maker, result, error)) {
            return false;
        }
        // The slot is filled only after the check, so a failed or wrong catalogue does not become
        // a base and the next request makes it anew.
        wanted = std::move(made);
    }
    // Points into the runner's own slot: the caller copies from this folder and must not work in
    // it, or later runs would start from a changed catalogue.
    folder = &wanted;
    return true;
}

bool Runner::check(const StoreSide& side, WorkloadId id, const WorkloadResult& result,
                   std::string& error) const {
    const Expectations& expected = plan_.expected();
    std::uint64_t rows = 0;
    // Stays null for Import, Save and Build, which are checked by count alone.
    const RowSetDigest* digest = nullptr;
    std::string_view what = "rows";
    switch (id) {
    case WorkloadId::Import:
        rows = expected.importedRows;
        break;
    case WorkloadId::Save:
        rows = expected.savedRows;
        break;
    case WorkloadId::Load:
        rows = expected.savedRows;
        digest = &expected.allRows;
        break;
    case WorkloadId::Keywalk:
        rows = expected.liveRows.rows;
        digest = &expected.liveRows;
        what = "live books";
        break;
    case WorkloadId::Find:
        rows = expected.findHits.rows;
        digest = &expected.findHits;
        what = "hits";
        break;
    case WorkloadId::Build:
        rows = expected.titleKeyEntries;
        what = "title key entries";
        break;
    }
    if (result.rows != rows) {
        error = sideLabel(side, id) + ": " + std::to_string(result.rows) + " " + std::string(what) +
                ", expected " + std::to_string(rows);
        return false;
    }
    // A missing digest fails like a differing one. Ten hits where ten were expected pass the
    // count, but one altered title among them is caught here.
    if (digest != nullptr && (!result.digest || *result.digest != *digest)) {
        error = sideLabel(side, id) + ": the " + std::string(what) +
                " read back are not the ones written (fingerprints differ)";
        return false;
    }
    return true;
}

} // namespace shv::bench
