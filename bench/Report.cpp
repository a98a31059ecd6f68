/*
 * Turns the figures of measured workloads into text: aligned columns for people, or one JSON
 * object per line for programs. Both printers share the small helpers above them, which look at a
 * side's measured flag and give either the figure or a placeholder, a dash in the table and null
 * in JSON. Medians and checked row counts arrive ready in the reports, so only ratios and unit
 * conversions are worked out here. Peak memory is read by its own function, and the printers take
 * it from the summary, so it has to be stored there before printing.
 */
#include "bench/Report.h"

#include <cstdio>
#include <sys/resource.h>

namespace shv::bench {

namespace {

// The format must hold exactly one conversion for a double. Output beyond 63 characters is cut
// off, since snprintf keeps within the buffer and ends the text itself.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string megabytes(std::uint64_t bytes) {
    // Decimal megabytes: 2,500,000 bytes gives "2.5 MB", where dividing by 1,048,576 would give
    // 2.4.
    return formatted("%.1f MB", static_cast<double>(bytes) / 1e6);
}

std::string padded(std::string text, std::size_t width, bool right = true) {
    // Text that fills the column or overflows it comes back whole. The early return also keeps the
    // unsigned subtraction below from wrapping round to a huge fill.
    if (text.size() >= width) {
        return text;
    }
    const std::string fill(width - text.size(), ' ');
    // Aligning right puts the fill in front: "0.75" in a width of 8 gets four leading spaces.
    return right ? fill + text : text + fill;
}

std::string placeText(const RunSummary& summary) {
    return summary.memoryBacked ? "memory-backed (flush-free: a flush waits for no disk)"
                                : "on disk (durable flushes wait for the disk, as the user's do)";
}

std::string loadText(const WorkloadReport& report) {
    // A negative load means that no reading was obtained, while 0.0 is a real load and is printed.
    return report.loadAverage < 0 ? "-" : formatted("%.1f", report.loadAverage);
}

std::string jsonFlushes(const SideFigures& figures) {
    return figures.measured ? std::to_string(figures.flushes) : "null";
}

// A time of a run: its wall-clock seconds or its processor seconds.
using SideTime = double SideFigures::*;

// The engine's time over SQLite's, formatted, when both stores measured the workload; `none`
// otherwise.
std::string ratioText(const WorkloadReport& report, SideTime time, const char* format,
                      const char* none) {
    // A SQLite time of zero also gives `none`, because the division would yield infinity or NaN,
    // which JSON cannot hold.
    if (!report.engine.measured || !report.sqlite.measured || report.sqlite.*time <= 0) {
        return none;
    }
    // The same member is read on both sides, so wall-clock time is not mixed with processor time.
    // With "%.2f", 1.5 s against 2.0 s gives "0.75"; below 1 the engine was faster.
    return formatted(format, report.engine.*time / report.sqlite.*time);
}

std::string cpuText(const SideFigures& figures) {
    return figures.measured ? formatted("%.3f", figures.cpuSeconds) : "-";
}

std::string jsonSeconds(const SideFigures& figures, SideTime time) {
    return figures.measured ? formatted("%.6f", figures.*time) : "null";
}

std::string jsonBytes(const SideFigures& figures) {
    return figures.measured ? std::to_string(figures.fileBytes) : "null";
}

} // namespace

std::uint64_t peakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        // Zero stands for a failed call and would be printed as "0.0 MB".
        return 0;
    }
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024; // Linux counts kilobytes
}

void printTable(std::ostream& out, const RunSummary& summary,
                const std::vector<WorkloadReport>& reports) {
    out << "Shelvarium storage benchmark: " << summary.books << " books, " << summary.saves
        << " saves, " << summary.cores << " cores, SQLite " << summary.sqliteVersion << "\n";
    out << "catalogues of both stores in " << summary.workFolder << ": " << placeText(summary)
        << "\n\n";
    // These widths have to match those in the row loop below, or the headings drift from their
    // figures. The engine time gets 18 because "not yet measured" alone takes 16 characters.
    out << padded("workload", 9, false) << padded("engine s", 18) << padded("sqlite s", 11)
        << padded("ratio", 8) << padded("engine cpu", 12) << padded("sqlite cpu", 12)
        << padded("cpu ratio", 11) << padded("engine fl", 11) << padded("sqlite fl", 11)
        << padded("engine file", 13) << padded("sqlite file", 13) << padded("runs", 6)
        << padded("load", 7) << "  checked\n";
    // One workload without an engine figure is enough to bring up the closing note.
    bool engineMissing = false;
    for (const WorkloadReport& report : reports) {
        engineMissing = engineMissing || !report.engine.measured;
        out << padded(std::string(workloadName(report.id)), 9, false);
        out << padded(report.engine.measured ? formatted("%.3f", report.engine.seconds)
                                             : "not yet measured",
                      18);
        out << padded(report.sqlite.measured ? formatted("%.3f", report.sqlite.seconds) : "-", 11);
        out << padded(ratioText(report, &SideFigures::seconds, "%.2f", "-"), 8);
        out << padded(cpuText(report.engine), 12) << padded(cpuText(report.sqlite), 12);
        out << padded(ratioText(report, &SideFigures::cpuSeconds, "%.2f", "-"), 11);
        out << padded(report.engine.measured ? std::to_string(report.engine.flushes) : "-", 11);
        out << padded(report.sqlite.measured ? std::to_string(report.sqlite.flushes) : "-", 11);
        out << padded(report.engine.measured ? megabytes(report.engine.fileBytes) : "-", 13);
        out << padded(report.sqlite.measured ? megabytes(report.sqlite.fileBytes) : "-", 13);
        // Runs and rows are shown once, from the SQLite side: the runner uses the same repetition
        // count for both stores and checks both against the same expected rows.
        out << padded(std::to_string(report.sqlite.runs.size()), 6);
        out << padded(loadText(report), 7);
        out << "  " << report.sqlite.rows << "\n";
    }
    out << "\nratio = engine time / SQLite time; times are medians of the runs; file sizes are "
           "the catalogue after the workload;\ncpu = processor time of the measured blocks "
           "(this thread's and the system's work for it, no waiting), median of the runs;\nfl = "
           "durable flushes (fsync, fdatasync) of the "
           "first run; load = the machine's load average when the workload was done\n";
    out << "peak resident memory: " << megabytes(summary.peakResidentBytes) << "\n";
    if (engineMissing) {
        out << "engine: not yet measured (its file interface is not finished)\n";
    }
}

void printJson(std::ostream& out, const RunSummary& summary,
               const std::vector<WorkloadReport>& reports) {
    for (const WorkloadReport& report : reports) {
        // Names go in without escaping, so a workload name must not contain a quote or backslash.
        // The load is tested for its sign before loadText() is used, since that helper's dash
        // would not be valid JSON.
        out << "{\"workload\": \"" << workloadName(report.id) << "\", \"books\": " << summary.books
            << ", \"engine_s\": " << jsonSeconds(report.engine, &SideFigures::seconds)
            << ", \"sqlite_s\": " << jsonSeconds(report.sqlite, &SideFigures::seconds)
            << ", \"ratio\": " << ratioText(report, &SideFigures::seconds, "%.4f", "null")
            << ", \"engine_cpu_s\": " << jsonSeconds(report.engine, &SideFigures::cpuSeconds)
            << ", \"sqlite_cpu_s\": " << jsonSeconds(report.sqlite, &SideFigures::cpuSeconds)
            << ", \"cpu_ratio\": " << ratioText(report, &SideFigures::cpuSeconds, "%.4f", "null")
            << ", \"engine_file_bytes\": " << jsonBytes(report.engine)
            << ", \"sqlite_file_bytes\": " << jsonBytes(report.sqlite)
            << ", \"engine_flushes\": " << jsonFlushes(report.engine)
            << ", \"sqlite_flushes\": " << jsonFlushes(report.sqlite) << ", \"load_average\": "
            << (report.loadAverage < 0 ? std::string("null") : loadText(report))
            << ", \"memory_backed\": " << (summary.memoryBacked ? "true" : "false") << "}\n";
    }
    // The closing object has no "workload" key, which lets a reader of the lines tell it from the
    // others.
    out << "{\"peak_rss_bytes\": " << summary.peakResidentBytes << ", \"books\": " << summary.books
        << ", \"cores\": " << summary.cores << "}\n";
}

} // namespace shv::bench
