#pragma once

#include <QString>
#include <cstdint>

namespace shv::reports {

// The progress of a walk as the progress window shows it. The percentage measures the first
// RECORDSTOPROCESS (500) books read, whatever the size of the catalogue: books read divided
// by 5, rounded down, at most 100.
struct ProgressCount {
    static constexpr std::int32_t RECORDSTOPROCESS = 500;
    static constexpr std::int32_t RECORDSPERCYCLE = 25;

    std::int32_t RECORDSPROCESSED = 0;
    std::uint8_t PERCENTPROGRESS = 0;
    std::uint8_t THERMOMETER = 0; // PROGRESS:THERMOMETER, the percentage last shown

    // Counts one book read. True when the percentage shown changes (THERMOMETER updated).
    bool countRecord();

    // The text of a percentage: three positions, right-aligned, then "% Completed".
    static QString percentText(int percent);
};

} // namespace shv::reports
