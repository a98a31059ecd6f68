#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "mainwindow_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

TEST(MainWindow, OpensAndClosesCleanly) {
    application();
    shv::mainwindow::MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QString("Shelvarium"));
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

} // namespace
