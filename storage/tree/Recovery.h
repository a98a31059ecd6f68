#pragma once

#include "storage/Status.h"
#include "storage/container/FileHeader.h"
#include "storage/container/Page.h"
#include "storage/tree/LogMap.h"

#include <optional>
#include <span>

namespace shv::storage {

class PhysicalFile;

// What the recovery of an interrupted commit may change in the physical file it recovers,
// beyond the file's public calls (raw reads and writes, flushes, its path and registry). The
// physical file implements it privately and hands it only to its recovery.
class RecoveryTarget {
public:
    // Whether the recovery repairs the log on disk: for a writer, unless a write of this open
    // failed (the file takes no more changes; the first writer of the next open repairs).
    virtual bool repairs() const = 0;
    // Drops every page held (they may belong to either side of the log).
    virtual void dropPages() = 0;
    // Takes `header` as the file's header, read through `map` (an empty map: read pages home).
    virtual void takeRecoveredHeader(const FileHeader& header, const LogMap& map) = 0;
    // A pending log was judged but is not yet repaired on disk: a writer must repair it.
    virtual void setRecoveryPending(bool pending) = 0;
    // Looks `key` up in the tree as the header now stands, without refreshing it (the walk
    // runs from inside a refresh).
    virtual Status findUnrefreshed(std::span<const std::uint8_t> key,
                                   std::optional<Entry>& entry) = 0;
    // In the deny-write mode the repair writes under the writer lock, which no operation holds
    // there: taken (`taken` says whether this call took it) and given back after.
    virtual Status holdWriterForRepair(bool& taken) = 0;
    virtual void releaseWriterAfterRepair(bool taken) = 0;

protected:
    ~RecoveryTarget() = default;
};

// Judges and, for a writer, repairs the pending commit log `disk` names (see Recovery.cpp).
Status recoverLog(PhysicalFile& file, RecoveryTarget& target, const FileHeader& disk);

} // namespace shv::storage
