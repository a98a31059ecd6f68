/*
 * Checks the rule that turns a picture's size into the window's size and the place of its OK
 * button, using a table of fixed cases.
 */
#include "mainwindow/secondary/PictureWindowLayout.h"

#include <gtest/gtest.h>

namespace shv::mainwindow::secondary {
namespace {

TEST(PictureWindowLayout, FollowsTheSizingRule) {
    struct Case {
        const char* what;
        QSize picture;
        QSize window;
        QPoint ok;
    };
    // The window is at least 100 wide, and 30 higher than the picture or than 60. OK is centred
    // for a width of 30 and starts 22 above the bottom: 300 by 200 gives a window of 300 by 230
    // and OK at 135, 208. Picture sizes are capped at 32767 before the 30 is added.
    const Case cases[] = {
        {"small: the least size", {40, 30}, {100, 90}, {35, 68}},
        {"large", {300, 200}, {300, 230}, {135, 208}},
        {"wide and low", {500, 20}, {500, 90}, {235, 68}},
        {"narrow and tall", {30, 400}, {100, 430}, {35, 408}},
        {"exactly the least", {100, 60}, {100, 90}, {35, 68}},
        {"odd width drops the half", {101, 61}, {101, 91}, {35, 69}},
        {"no picture", {0, 0}, {100, 90}, {35, 68}},
        {"beyond the 16-bit working values", {40000, 50000}, {32767, 32797}, {16368, 32775}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureWindowLayout layout = pictureWindowLayout(c.picture);
        EXPECT_EQ(layout.window, c.window);
        EXPECT_EQ(layout.okButton, c.ok);
    }
}

} // namespace
} // namespace shv::mainwindow::secondary
