/*
 * Maps work done within a phase to a percentage and calls the callback when a step is reached.
 */
#include "storage/keys/BuildProgressMeter.h"

#include <algorithm>

namespace shv::storage {

// Holds a reference, so the context must outlive the meter. Starting at one step means 0 percent
// is not reported.
BuildProgressMeter::BuildProgressMeter(const BuildContext& context, std::uint8_t keyNumber)
    : context_(context), keyNumber_(keyNumber), nextPercent_(context.progressStep) {}

bool BuildProgressMeter::report(std::uint64_t done, std::uint64_t total, std::uint32_t from,
                                std::uint32_t to) {
    if (cancelled_ || context_.progressStep == 0 || !context_.progress) {
        return !cancelled_;
    }
    // The total is an estimate (the table's row count); never run past the phase's end.
    const std::uint64_t part = total == 0 ? 1 : std::min<std::uint64_t>(done, total);
    const std::uint64_t whole = total == 0 ? 1 : total;
    // With 50 of 200 units in a phase from 20 to 60: 20 + 50 * 40 / 200 = 30.
    const auto percent = static_cast<std::uint32_t>(from + part * (to - from) / whole);
    if (percent < nextPercent_) {
        return true;
    }
    // At step 5, 12 percent makes 15 the next threshold; a jump over several steps gives one call.
    nextPercent_ = (percent / context_.progressStep + 1) * context_.progressStep;
    cancelled_ = !context_.progress(BuildProgress{keyNumber_, percent});
    return !cancelled_;
}

} // namespace shv::storage
