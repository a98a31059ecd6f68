#pragma once

#include "mainwindow/secondary/SecondaryWindow.h"

#include <QTimer>
#include <chrono>

namespace shv::mainwindow::secondary {

// The start-up window (REELSPLASH): the program's name, emblem, edition and version and the
// maker's copyright line on a frameless 204 x 94 window. It closes by itself after five
// seconds, or at once on a left or right click or a left double click; nothing else closes it.
//
// Program start calls
//     SplashWindow::run(mainWindow);
// which returns when the window has closed.
class SplashWindow : public SecondaryWindow {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds showTime{5000};

    static void run(QWidget* parent);

    explicit SplashWindow(QWidget* parent, std::chrono::milliseconds timeShown = showTime);

    // The timer that closes the window, started when the window is shown.
    const QTimer& closingTimer() const { return timer_; }

    // Only the timer and the three clicks close the window.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QTimer timer_;
};

} // namespace shv::mainwindow::secondary
