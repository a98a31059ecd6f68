/*
 * Turns the command line into an Options object and supplies the help text. parseOptions walks the
 * arguments once, hands counts to parseCount and the workload list to parseWorkloads, and stops at
 * the first argument it cannot accept. Results are written as they are met: an absent option keeps
 * the caller's value, a repeated one takes the last, and after a failure the earlier ones stay
 * changed.
 */
#include "bench/Options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace shv::bench {

namespace {

// The whole text must be one number from low to high, both included: for "12x" from_chars stops at
// the x, before the end, and the answer is false. A number too large for 32 bits comes back as an
// error code. value is written only on success.
bool parseCount(std::string_view text, std::uint32_t low, std::uint32_t high,
                std::uint32_t& value) {
    std::uint32_t parsed = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (code != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

// "load,find,load" gives load and find once each, then sorted by WorkloadId. An empty text is
// refused because no workload results; a comma after the last name is accepted, since nothing is
// left to read behind it.
bool parseWorkloads(std::string_view text, std::vector<WorkloadId>& workloads) {
    workloads.clear();
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view name = text.substr(0, comma);
        const auto id = workloadFromName(name);
        if (!id) {
            return false;
        }
        if (std::find(workloads.begin(), workloads.end(), *id) == workloads.end()) {
            workloads.push_back(*id);
        }
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    // Always run in the usual order, whatever order they were named in.
    std::sort(workloads.begin(), workloads.end());
    return !workloads.empty();
}

} // namespace

// The defaults are only words here; parseOptions neither reads nor sets them, so a changed default
// needs this text changed as well.
std::string usageText() {
    return "usage: shv_bench [--books N] [--saves N] [--workloads a,b,...] [--json]\n"
           "                 [--repetitions N] [--work-dir DIR] [--keep] [--flush-free]\n"
           "  --books N        books in the collection (default 100000)\n"
           "  --saves N        transactions of the save workload (default 1000)\n"
           "  --workloads      a subset of import,save,load,keywalk,find,build (default all)\n"
           "  --json           one JSON object per workload and line, then the peak memory\n"
           "  --repetitions N  runs of every workload (default: 5 for load, keywalk and find,\n"
           "                   3 for save; import and build once, or 3 times up to 20000\n"
           "                   books)\n"
           "  --work-dir DIR   where the temporary catalogues go (default: the system's\n"
           "                   temporary folder); everything made there is removed\n"
           "  --keep           leave the catalogues there instead, to look at them\n"
           "  --flush-free     make the catalogues of both stores in memory (the work folder\n"
           "                   must be memory-backed; default /dev/shm), so that a flush\n"
           "                   waits for no disk and the stores' own work is compared\n";
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // i is captured by reference, so taking the value also moves the loop past it. The next
        // argument is taken whatever it looks like: in "--books --json" the count is "--json",
        // which parseCount then refuses.
        auto value = [&](std::string_view& text) {
            if (i + 1 >= argc) {
                error = std::string(option) + " needs a value";
                return false;
            }
            text = argv[++i];
            return true;
        };
        std::string_view text;
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--json") {
            options.json = true;
        } else if (option == "--keep") {
            options.keep = true;
        } else if (option == "--flush-free") {
            options.flushFree = true;
        } else if (option == "--books") {
            if (!value(text) || !parseCount(text, 1, 10'000'000, options.books)) {
                // A message already in error, such as the one for a missing value, wins over the
                // range message, so error must be empty on entry.
                error = error.empty() ? "--books takes a number from 1 to 10000000" : error;
                return false;
            }
        } else if (option == "--saves") {
            if (!value(text) || !parseCount(text, 0, 1'000'000, options.saves)) {
                error = error.empty() ? "--saves takes a number from 0 to 1000000" : error;
                return false;
            }
        } else if (option == "--repetitions") {
            if (!value(text) || !parseCount(text, 1, 1000, options.repetitions)) {
                error = error.empty() ? "--repetitions takes a number from 1 to 1000" : error;
                return false;
            }
        } else if (option == "--workloads") {
            if (!value(text) || !parseWorkloads(text, options.workloads)) {
                error = error.empty()
                            ? "--workloads takes names from import,save,load,keywalk,find,build"
                            : error;
                return false;
            }
        } else if (option == "--work-dir") {
            // A missing value is the one failure possible here, and the lambda has already set its
            // message.
            if (!value(text)) {
                return false;
            }
            options.workDir = std::string(text);
        } else {
            error = "unknown option " + std::string(option);
            return false;
        }
    }
    return true;
}

} // namespace shv::bench
