/*
 * Paces the exclamation: a record that comes too soon is dropped, not queued.
 */
#include "mainwindow/conversions/BeepPacer.h"

#include "platform/Sounds.h"

#include <chrono>

namespace shv::mainwindow::conversions {

BeepPacer::BeepPacer(Clock clock) : clock_(std::move(clock)) {}

void BeepPacer::record() {
    const std::int64_t now = clock_();
    // The played_ test lets the first record sound whatever the clock reads; a dropped one leaves
    // last_ unchanged.
    if (played_ > 0 && now - last_ < kIntervalMilliseconds) {
        return;
    }
    last_ = now;
    ++played_;
    platform::exclamation();
}

BeepPacer::Clock BeepPacer::steadyClock() {
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

} // namespace shv::mainwindow::conversions
