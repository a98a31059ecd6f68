/*
 * Shows the real main window, waits until it is exposed, checks its title, then closes it and
 * checks that it is hidden.
 */
#include "mainwindow/MainWindow.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MainWindow, OpensAndClosesCleanly) {
    shv::mainwindow::MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QString("Shelvarium"));
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

} // namespace
