#pragma once

#include "bench/Workload.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace shv::bench {

struct Options {
    std::uint32_t books = 100000;
    std::uint32_t saves = 1000;
    std::vector<WorkloadId> workloads{kAllWorkloads.begin(), kAllWorkloads.end()};
    bool json = false;
    std::filesystem::path workDir; // empty: the system's temporary folder
    std::uint32_t repetitions = 0; // 0: each workload's own number
    bool keep = false;             // leave the catalogues in the work folder
    bool flushFree = false;        // the work folder is memory-backed (default /dev/shm)
    bool help = false;
};

// Reads the command line; false, with the reason, for anything it does not understand.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);
std::string usageText();

} // namespace shv::bench
