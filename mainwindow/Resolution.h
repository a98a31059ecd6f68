#pragma once

#include "mainwindow/layout/MainWindowLayout.h"

#include <QRect>
#include <vector>

namespace shv::platform {
class ControlTable;
}

namespace shv::mainwindow {

// The factor K by which RESOLUTION spreads the layout over a window wider than its design:
// the window's width in dialog units divided by 429, rounded half up to three decimal places.
// Kept in thousandths so that every place is computed exactly.
struct ResolutionFactor {
    int thousandths = 1000;

    static ResolutionFactor forWidth(int windowWidthUnits);
    double value() const { return thousandths / 1000.0; }
    // value times K with the fraction dropped (toward zero).
    int scale(int value) const;
};

// RESOLUTION runs only when the window's width divided by 429 is greater than 1.
bool resolutionApplies(int windowWidthUnits);

// The place RESOLUTION gives a control standing at `current` (dialog units; a width or
// height of 0 means sized to its content) under `rule` and factor `k`.
QRect rescaledPlace(const QRect& current, const RescaleRule& rule, ResolutionFactor k);

// RESOLUTION: moves every control of the main window's table to its rescaled place for a
// window `windowWidthUnits` wide. Widths and heights the layout does not list keep their size.
void RESOLUTION(platform::ControlTable& table, const std::vector<MainWindowControl>& controls,
                int windowWidthUnits);

} // namespace shv::mainwindow
