#include "bench/Workload.h"

namespace shv::bench {

// The storage engine's side of the benchmark. Its file interface (the layer with ADD, APPEND,
// PUT, NEXT and BUILD) is not finished yet, so no workload runs on it: every entry is null and
// the runner reports the engine as not yet measured rather than printing any figure.
//
// Each workload becomes one function of the WorkloadFunction shape,
//   WorkloadResult engineImport(const WorkloadInput& input, Stopwatch& watch);
// (likewise engineSave, engineLoad, engineKeywalk, engineFind, engineBuild), which does on a
// catalogue file in input.folder what the SQLite function of the same workload does
// (SqliteWorkloads.cpp), gives back what Workload.h lists for it, and is put into the table
// below in WorkloadId order.
const StoreSide& engineSide() {
    static const StoreSide side{"engine", {}};
    return side;
}

} // namespace shv::bench
