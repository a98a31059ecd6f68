/*
 * Shows the splash window and checks its texts, its stacking of panels and the ways it goes away.
 * Its closing timer starts when the window is shown, not when it is built, so the timing and click
 * tests show it first. After that either the timer runs out or a left or right click closes it;
 * keys and the middle button do not. The show time can be passed to the constructor, which lets a
 * test watch a real timeout without the full five seconds.
 */
#include "mainwindow/secondary/SplashWindow.h"

#include "mainwindow/secondary/MakerSettings.h"
#include "tests/mainwindow/secondary/WindowChecks.h"

#include <QSignalSpy>

namespace shv::mainwindow::secondary {
namespace {

using namespace std::chrono_literals;
using namespace testing;

TEST(SplashWindow, ShowsTheProgramsNameEditionVersionAndMaker) {
    SplashWindow splash(nullptr);
    expectClientSize(splash, {204, 94});
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    expectBookIcon(splash);
    expectPlace(splash, "?PANEL1", {0, 0, 204, 95});
    expectPlace(splash, "?PANEL2", {7, 6, 191, 83});

    // The expected family is whatever mappedFamily returns for this name, so the font checks do
    // not rely on the literal name.
    const QString arial = platform::mappedFamily("Arial");
    EXPECT_EQ(textOf(splash, "?PRODUCTNAME"), QString("Shelvarium"));
    expectPlace(splash, "?PRODUCTNAME", {91, 15, 0, 0});
    expectFont(splash, "?PRODUCTNAME", {arial, 18, true, true});
    EXPECT_EQ(textColour(splash, "?PRODUCTNAME"), QColor(0, 0, 128));

    expectPlace(splash, "?EMBLEM", {31, 15, 46, 54});
    EXPECT_FALSE(splash.findChild<QLabel*>("?EMBLEM")->pixmap().isNull());

    EXPECT_EQ(textOf(splash, "?EDITION"), QString("Vellox's Edition"));
    expectPlace(splash, "?EDITION", {91, 36, 95, 17});
    expectFont(splash, "?EDITION", {arial, 12, true, false});
    EXPECT_EQ(textColour(splash, "?EDITION"), QColor(255, 0, 255));

    EXPECT_EQ(textOf(splash, "?VERSION"), QString("Version 5.0"));
    expectPlace(splash, "?VERSION", {91, 54, 95, 12});
    expectFont(splash, "?VERSION", {arial, 8, true, false});

    expectPlace(splash, "?PANEL3", {11, 62, 182, 12});
    // The panels lie below the texts and the emblem they overlap, so no frame line crosses them.
    const auto stacking = [&splash](const char* label) {
        // Qt draws sibling widgets in the order of the child list, so a higher index lies on top.
        // Creating a panel after the texts would put it over them.
        return splash.children().indexOf(splash.findChild<QWidget*>(label));
    };
    EXPECT_LT(stacking("?PANEL1"), stacking("?PANEL2"));
    EXPECT_LT(stacking("?PANEL3"), stacking("?VERSION"));
    EXPECT_LT(stacking("?PANEL3"), stacking("?EMBLEM"));
    expectPlace(splash, "?COPYRIGHT", {11, 76, 182, 12});
    const QString copyright = textOf(splash, "?COPYRIGHT");
    EXPECT_TRUE(copyright.contains("2010")) << copyright.toStdString();
    // The maker's name is taken from makerName(), so the test looks for it within the line and
    // does not fix the whole wording.
    EXPECT_TRUE(copyright.contains(makerName())) << copyright.toStdString();
}

TEST(SplashWindow, ClosesByItselfAfterFiveSeconds) {
    SplashWindow splash(nullptr);
    EXPECT_EQ(SplashWindow::showTime, 5000ms);
    EXPECT_FALSE(splash.closingTimer().isActive()) << "the time runs from when it is shown";
    showAndWait(splash);
    EXPECT_TRUE(splash.closingTimer().isActive());
    // A repeating timer would try to close the window again every five seconds.
    EXPECT_TRUE(splash.closingTimer().isSingleShot());
    EXPECT_EQ(splash.closingTimer().intervalAsDuration(), 5000ms);

    // The same window with a short time, so the test need not wait five seconds.
    SplashWindow quick(nullptr, 50ms);
    showAndWait(quick);
    // Keeps the event loop running while it waits, for at most two seconds; without events the 50
    // ms timer could not fire.
    QTRY_VERIFY_WITH_TIMEOUT(!quick.isVisible(), 2000);
    EXPECT_EQ(quick.result(), QDialog::Accepted);
}

TEST(SplashWindow, ClosesAtOnceOnALeftOrRightClickOrALeftDoubleClick) {
    enum class Click { Left, Right, LeftDouble };
    for (const Click click : {Click::Left, Click::Right, Click::LeftDouble}) {
        SCOPED_TRACE(static_cast<int>(click));
        SplashWindow splash(nullptr);
        // The timer is running from here on, but its five seconds are far longer than the click
        // takes, so the closing seen below comes from the click.
        showAndWait(splash);
        // On a picture or a text as well as on the window itself.
        QWidget* target = click == Click::Right ? splash.findChild<QWidget*>("?EMBLEM")
                                                : static_cast<QWidget*>(&splash);
        // The point is in the target's own coordinates, which differ from the window's when the
        // target is the emblem.
        const QPoint inside = target->rect().center();
        switch (click) {
        case Click::Left:
            QTest::mouseClick(target, Qt::LeftButton, {}, inside);
            break;
        case Click::Right:
            // The emblem is a child widget, so the click has to get from it to the window for the
            // splash to close.
            QTest::mouseClick(target, Qt::RightButton, {}, inside);
            break;
        case Click::LeftDouble:
            QTest::mouseDClick(target, Qt::LeftButton, {}, inside);
            break;
        }
        EXPECT_FALSE(splash.isVisible());
    }
}

TEST(SplashWindow, OtherEventsLeaveItOpen) {
    SplashWindow splash(nullptr);
    showAndWait(splash);
    QTest::mouseClick(&splash, Qt::MiddleButton);
    // Escape would close an ordinary QDialog, so the splash must hold this key back itself.
    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::keyClick(&splash, Qt::Key_Return);
    QTest::keyClick(&splash, Qt::Key_A);
    EXPECT_TRUE(splash.isVisible());
    // Closes the window by hand, since none of the events above did and the timer still has time
    // to run.
    splash.accept();
}

} // namespace
} // namespace shv::mainwindow::secondary
