/*
 * Shows the start-up window and ends it through accept, whether the timer runs out or the user
 * clicks. The base class makes the controls from splashLayout, then the constructor fits the
 * emblem to its place and prepares the timer. The timer starts only when the window is shown, so
 * time spent building it is not counted.
 */
#include "mainwindow/secondary/SplashWindow.h"

#include "mainwindow/secondary/ControlRow.h"
#include "mainwindow/secondary/MakerSettings.h"
#include "platform/Artwork.h"

#include <QLabel>
#include <QMouseEvent>

namespace shv::mainwindow::secondary {

namespace {

using platform::ControlKind;

// A width or height of 0 lets a control take its natural size, as the product name does, so its
// text is not cut by a declared place.
std::vector<platform::ControlDeclaration> splashLayout() {
    return {
        ControlRow(ControlKind::Panel, "?PANEL1", 1, {0, 0, 204, 95}).spoken("Shelvarium"),
        ControlRow(ControlKind::Panel, "?PANEL2", 2, {7, 6, 191, 83}).spoken("Starting"),
        ControlRow(ControlKind::String, "?PRODUCTNAME", 3, {91, 15, 0, 0})
            .text("Shelvarium")
            .font("Arial", 18)
            .bold()
            .italic()
            .colour(darkBlue),
        ControlRow(ControlKind::Image, "?EMBLEM", 4, {31, 15, 46, 54})
            .icon("Book.bmp")
            .spoken("Shelvarium emblem"),
        ControlRow(ControlKind::String, "?EDITION", 5, {91, 36, 95, 17})
            .text("Vellox's Edition")
            .font("Arial", 12)
            .bold()
            .colour(magenta),
        ControlRow(ControlKind::String, "?VERSION", 6, {91, 54, 95, 12})
            .text("Version 5.0")
            .font("Arial", 8)
            .bold(),
        ControlRow(ControlKind::Panel, "?PANEL3", 7, {11, 62, 182, 12}).spoken("Copyright"),
        ControlRow(ControlKind::String, "?COPYRIGHT", 8, {11, 76, 182, 12})
            .text(copyrightLine())
            .flags(platform::Centered),
    };
}

} // namespace

// The window lives on the stack, and exec runs its own event loop until accept, so the caller
// waits here.
void SplashWindow::run(QWidget* parent) {
    SplashWindow splash(parent);
    splash.exec();
}

SplashWindow::SplashWindow(QWidget* parent, std::chrono::milliseconds timeShown)
    : SecondaryWindow(parent, QStringLiteral("Shelvarium"), QSize(204, 94), splashLayout(),
                      Qt::SplashScreen | Qt::FramelessWindowHint) {
    // The emblem is drawn for its place, keeping its proportions.
    auto* emblem = control<QLabel>(u"?EMBLEM");
    // The control table has already placed the label, so its size is the declared 46 x 54 units in
    // pixels.
    const QSize place = emblem->size();
    const QSize drawn =
        platform::artworkNaturalSize(u"Book.bmp").scaled(place, Qt::KeepAspectRatio);
    // Replaces the picture the table loaded at its natural size. A square picture in a place of 92
    // x 108 pixels is drawn at 92 x 92, and the centring shares out the 16 pixels left over.
    emblem->setPixmap(platform::artworkPixmap(u"Book.bmp", drawn, devicePixelRatioF()));
    emblem->setAlignment(Qt::AlignCenter);

    timer_.setSingleShot(true);
    timer_.setInterval(timeShown);
    connect(&timer_, &QTimer::timeout, this, &SplashWindow::accept);
}

void SplashWindow::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    // Starting a running timer begins its interval again, so a repeated show gives the full time
    // once more.
    timer_.start();
}

void SplashWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        accept();
        return;
    }
    SecondaryWindow::mousePressEvent(event);
}

// Qt sends a double click in place of the second press, so mousePressEvent does not see that one.
void SplashWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        accept();
        return;
    }
    SecondaryWindow::mouseDoubleClickEvent(event);
}

} // namespace shv::mainwindow::secondary
