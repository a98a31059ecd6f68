/*
 * Checks the conversion between dialog units and pixels, in which 4 units across and 8 down make
 * one character cell of the font. The expected cell is measured with QFontMetricsF instead of
 * being written down as fixed pixels. Later tests cover scaling with the font, shared edges and
 * the way back to units.
 */
#include "platform/DialogUnits.h"

#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace shv::platform {
namespace {

TEST(DialogUnits, FourHorizontalAndEightVerticalUnitsMakeOneCharacterCell) {
    const QFont font = windowFont();
    const DialogUnits units(font);
    const QFontMetricsF metrics(font);
    const qreal average =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
    EXPECT_NEAR(units.averageCharWidth(), average, 1e-9);
    EXPECT_NEAR(units.charHeight(), metrics.height(), 1e-9);
    EXPECT_EQ(units.x(4), qRound(average));
    EXPECT_EQ(units.y(8), qRound(metrics.height()));
    // The product is rounded once. With an average width of 5.5 pixels this gives 590, while a
    // cell rounded to 6 first would give 644.
    EXPECT_EQ(units.x(429), qRound(429 * average / 4));
    EXPECT_EQ(units.x(0), 0);
    EXPECT_EQ(units.y(0), 0);
}

TEST(DialogUnits, PlacesScaleWithTheFontSoTheLayoutKeepsItsProportions) {
    const DialogUnits small(mappedFont("MS Sans Serif", 8));
    const DialogUnits large(mappedFont("MS Sans Serif", 16));
    // Twice the font: about twice the pixels for the same units.
    const QRect declared(239, 63, 150, 12);
    const QRect a = small.rect(declared);
    const QRect b = large.rect(declared);
    EXPECT_GT(b.width(), a.width() * 17 / 10);
    EXPECT_LT(b.width(), a.width() * 23 / 10);
    EXPECT_GT(b.height(), a.height() * 15 / 10);
}

TEST(DialogUnits, NeighboursThatTouchInUnitsTouchOnScreen) {
    const DialogUnits units(windowFont());
    // The tool-bar buttons stand 25 units apart and are 25 wide.
    for (int i = 0; i < 8; ++i) {
        const QRect left = units.rect(QRect(205 + 25 * i, 20, 25, 25));
        const QRect right = units.rect(QRect(230 + 25 * i, 20, 25, 25));
        // QRect::right() is the last pixel inside, hence the + 1. At 1.375 pixels a unit, x 230 is
        // 316 and a width of 25 alone is 34, ending at 350, but x 255 is 351; so edges must be
        // rounded, not widths.
        EXPECT_EQ(left.right() + 1, right.left()) << i;
    }
    EXPECT_EQ(units.point(QPoint(10, 5)), QPoint(units.x(10), units.y(5)));
    EXPECT_EQ(units.size(QSize(230, 147)), QSize(units.x(230), units.y(147)));
}

TEST(DialogUnits, PixelsConvertBackToTheNearestUnit) {
    const DialogUnits units(windowFont());
    for (int value : {0, 1, 13, 100, 429}) {
        // At 1.375 pixels a unit, 13 units are 18 pixels, and 18 / 1.375 = 13.09 rounds back to
        // 13.
        EXPECT_EQ(units.unitsX(units.x(value)), value);
        EXPECT_EQ(units.unitsY(units.y(value)), value);
    }
}

} // namespace
} // namespace shv::platform
