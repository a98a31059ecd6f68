#pragma once

#include "storage/os/FaultyFileSystem.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace shv::storage::os {

// What a FaultyFileSystem does with one call.
struct FaultyVerdict {
    enum Action { kProceed, kFail, kShortWrite, kTornStop } action = kProceed;
    int error = 0;
    std::size_t bytes = 0; // for kShortWrite and kTornStop: how many bytes still land
};

// The counters, the faults and the stop, shared by a FaultyFileSystem and its handles.
struct FaultyFileSystem::Control {
    struct Rule {
        enum Kind { kFailOnce, kFailFrom, kShortWrite, kStop } effect = kFailOnce;
        FaultyCall call = FaultyCall::kAny;
        std::size_t number = 0;
        int error = 0;
        std::size_t bytes = 0;
    };

    mutable std::mutex mutex;
    std::array<std::size_t, static_cast<std::size_t>(FaultyCall::kAny) + 1> counts{};
    std::vector<Rule> rules;
    bool stopped = false;
    std::uint64_t epoch = 0; // advanced when a stop is cleared: older handles stay dead

    // Counts the call and decides its fate; `epoch` is the caller's (a handle's, or the
    // current one for calls on the file system).
    FaultyVerdict decide(FaultyCall call, std::uint64_t callerEpoch);
    std::uint64_t currentEpoch() const;
};

} // namespace shv::storage::os
