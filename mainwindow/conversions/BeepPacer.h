#pragma once

#include <cstdint>
#include <functional>

namespace shv::mainwindow::conversions {

// The exclamation sound of each exported record, paced: a record's sound plays only when
// kIntervalMilliseconds have passed since the last one played. A bell rung faster than that is
// one long noise anyway, so a small catalogue sounds as it always did, while a catalogue of
// 100,000 books gives a steady tick during its conversion instead of 100,000 queued bells.
class BeepPacer {
public:
    static constexpr std::int64_t kIntervalMilliseconds = 500;
    using Clock = std::function<std::int64_t()>; // milliseconds, never going back

    explicit BeepPacer(Clock clock);

    // One record was read: sounds the exclamation when its turn has come.
    void record();
    std::uint32_t played() const { return played_; }

    // The monotonic clock of the program.
    static Clock steadyClock();

private:
    Clock clock_;
    std::int64_t last_ = 0;
    std::uint32_t played_ = 0;
};

} // namespace shv::mainwindow::conversions
