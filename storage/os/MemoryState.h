#pragma once

#include "storage/os/LockRanges.h"
#include "storage/os/MemoryFileSystem.h"
#include "storage/os/ShareMode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace shv::storage::os {

// One write or length change not yet flushed; `sequence` orders them across all files.
struct MemoryPending {
    std::uint64_t sequence = 0;
    bool setsLength = false;
    std::uint64_t offset = 0; // or the new length
    std::vector<std::uint8_t> bytes;
};

// A file's bytes: what reads see, what survives a crash, and the operations in between.
struct MemoryInode {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> durable;
    std::vector<MemoryPending> pending;
    bool readOnly = false;
    std::map<std::uint64_t, ShareClaim> opens;              // by handle id
    std::vector<std::pair<std::uint64_t, LockRange>> locks; // handle id, range

    void apply(const MemoryPending& operation, std::vector<std::uint8_t>& image) const;
};

struct MemoryFileSystem::State {
    mutable std::mutex mutex;
    std::map<std::string, std::shared_ptr<MemoryInode>> files; // by normalised path
    std::set<std::string> directories{"/"};
    std::string currentDirectory = "/";
    std::uint64_t epoch = 0; // advanced by every crash: handles of older epochs are dead
    std::uint64_t nextSequence = 0;
    std::uint64_t nextHandle = 1;

    // The absolute, normalised form of a path; empty when it is no valid name.
    std::string normalise(const std::string& path) const;
    static std::string parentOf(const std::string& normalised);
};

} // namespace shv::storage::os
