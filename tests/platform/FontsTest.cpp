/*
 * Checks how declared font families are mapped to installed ones and which font the windows use.
 * Checks that need the Liberation fonts are skipped without them; size and style are checked in
 * either case.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace shv::platform {
namespace {

bool liberationInstalled() {
    return QFontDatabase::hasFamily("Liberation Sans");
}

TEST(Fonts, DeclaredFamiliesMapToTheirMetricCompatibleFonts) {
    if (!liberationInstalled()) {
        GTEST_SKIP() << "the Liberation fonts are not installed";
    }
    struct Case {
        const char* declared;
        const char* installed;
    };
    // Misspelling, letter case, blanks at the ends, an empty name and an unknown family must all
    // lead to an installed font; the last two fall back to the sans serif.
    const Case cases[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Ariel", "Liberation Sans"},
        {"ariel", "Liberation Sans"},
        {" Arial ", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"TIMES NEW ROMAN", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"", "Liberation Sans"},
        {"No Such Family 123", "Liberation Sans"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mappedFamily(c.declared), c.installed) << c.declared;
        // QFontInfo tells which font is really used, so this fails if the mapped name is not
        // installed.
        EXPECT_EQ(QFontInfo(mappedFont(c.declared, 10)).family(), c.installed) << c.declared;
    }
}

TEST(Fonts, TheWindowFontIsTheEightPointSansSerif) {
    const QFont font = windowFont();
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_FALSE(font.bold());
    if (liberationInstalled()) {
        EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
    }
}

TEST(Fonts, StyleAndSizeAreKept) {
    // The three flags are bold, italic and underline, in this order.
    const QFont font = mappedFont("Arial", 18, true, true, false);
    EXPECT_EQ(font.pointSize(), 18);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.underline());
    EXPECT_TRUE(mappedFont("Ariel", 9, false, false, true).underline());
    // No size given: the window's.
    EXPECT_EQ(mappedFont("Ariel", 0).pointSize(), 8);
}

} // namespace
} // namespace shv::platform
