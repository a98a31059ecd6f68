#pragma once

#include "storage/keys/KeyBuild.h"

#include <cstdint>

namespace shv::storage {

// Turns work done into the percentages a build reports: calls the context's progress callback
// each time the percentage reaches the next multiple of the step, and remembers a cancel.
class BuildProgressMeter {
public:
    BuildProgressMeter(const BuildContext& context, std::uint8_t keyNumber);

    // `done` of `total` units of a phase that covers the percentages from `from` to `to`.
    // False once the callback has asked to cancel.
    bool report(std::uint64_t done, std::uint64_t total, std::uint32_t from, std::uint32_t to);

private:
    const BuildContext& context_;
    std::uint8_t keyNumber_;
    std::uint32_t nextPercent_;
    bool cancelled_ = false;
};

} // namespace shv::storage
