/*
 * Computes the window size and button position for a picture size in dialog units, applying a
 * minimum of 100 by 60.
 */
#include "mainwindow/secondary/PictureWindowLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace shv::mainwindow::secondary {

namespace {

constexpr std::int16_t minimumWidth = 100;
constexpr std::int16_t minimumHeight = 60;
constexpr int buttonRoom = 30;
constexpr int buttonGap = 8;
constexpr int halfButton = 15;

// Clamping to 0 to 32767 before the cast keeps huge sizes from wrapping to negative ones.
std::int16_t working(int units) {
    return static_cast<std::int16_t>(
        std::clamp(units, 0, static_cast<int>(std::numeric_limits<std::int16_t>::max())));
}

} // namespace

// A width of 101 puts the button at 101 / 2 - 15 = 35.
PictureWindowLayout pictureWindowLayout(QSize pictureUnits) {
    std::int16_t w = working(pictureUnits.width());
    std::int16_t h = working(pictureUnits.height());
    if (w < minimumWidth) {
        w = minimumWidth;
    }
    if (h < minimumHeight) {
        h = minimumHeight;
    }
    // Integer division drops the fraction, as the rule asks.
    return {QSize(w, h + buttonRoom), QPoint(w / 2 - halfButton, h + buttonGap)};
}

} // namespace shv::mainwindow::secondary
