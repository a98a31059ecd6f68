/*
 * Shows a picture at full size in a modal window that is sized around it. Both constructors end in
 * arrange(), which measures the picture in dialog units, asks pictureWindowLayout() for the window
 * size and button position, and then places the picture directly or inside a scroll area. Without
 * a picture the same path gives a window of minimum size with the load error as a tool tip.
 */
#include "mainwindow/secondary/PictureWindow.h"

#include "mainwindow/secondary/ControlRow.h"
#include "mainwindow/secondary/PictureWindowLayout.h"
#include "mainwindow/secondary/RecordText.h"
#include "platform/Pictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>

namespace shv::mainwindow::secondary {

namespace {

using platform::ControlKind;

// Room the window's frame and the desktop's panels take around a window that
// fills the screen.
constexpr QSize frameRoom(48, 64);

std::vector<platform::ControlDeclaration> pictureLayout() {
    return {
        ControlRow(ControlKind::Image, "?IMAGE", 1, {0, 0, 0, 0}).spoken("Picture"),
        okButton(2, 0, 0),
    };
}

// The fewest units whose pixels (as the window converts units) hold every pixel of the picture.
template <class ToPixels> int coveringUnits(int pixels, int nearest, ToPixels toPixels) {
    // Starts from the nearest estimate and corrects it both ways, because rounding may leave it
    // too small or too large. At 2 pixels a unit, 101 pixels with an estimate of 50 give only 100
    // pixels, so the result is 51. The conversion must grow with the units, or the first loop
    // would not end.
    int units = std::max(nearest, 0);
    while (toPixels(units) < pixels) {
        ++units;
    }
    while (units > 0 && toPixels(units - 1) >= pixels) {
        --units;
    }
    return units;
}

QScreen* screenOf(const QWidget* widget) {
    QScreen* screen = widget->screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

} // namespace

void PictureWindow::view(QWidget* parent, const catalogue::BookRecord& MOV) {
    PictureWindow window(parent, picturePath(MOV));
    window.exec();
}

QString PictureWindow::picturePath(const catalogue::BookRecord& MOV) {
    return shownText(MOV.GRAPHICFILE).trimmed();
}

PictureWindow::PictureWindow(QWidget* parent, const QString& path)
    : SecondaryWindow(parent, QStringLiteral("Display Graphic"), QSize(0, 0), pictureLayout()) {
    // Stays null when there is no path or loading fails; arrange() takes that as the sign to show
    // the error.
    QImage picture;
    if (path.isEmpty()) {
        loadError_ = QStringLiteral("This book has no picture file.");
    } else {
        picture = platform::loadPicture(path, &loadError_);
    }
    arrange(picture);
}

PictureWindow::PictureWindow(QWidget* parent, const QImage& picture, const QString& loadError)
    : SecondaryWindow(parent, QStringLiteral("Display Graphic"), QSize(0, 0), pictureLayout()),
      loadError_(loadError) {
    arrange(picture);
}

void PictureWindow::arrange(const QImage& picture) {
    auto* image = control<QLabel>(u"?IMAGE");
    QSize shownPixels;
    if (!picture.isNull()) {
        image->setPixmap(QPixmap::fromImage(picture));
        // Device-independent size is the measure widgets use, so a picture with a pixel ratio of 2
        // takes half its raw width and height.
        shownPixels = picture.deviceIndependentSize().toSize();
        const platform::DialogUnits& unit = units();
        pictureUnits_ = QSize(coveringUnits(shownPixels.width(), unit.unitsX(shownPixels.width()),
                                            [&unit](int count) { return unit.x(count); }),
                              coveringUnits(shownPixels.height(), unit.unitsY(shownPixels.height()),
                                            [&unit](int count) { return unit.y(count); }));
    } else {
        image->setToolTip(loadError_);
    }
    // Without a picture pictureUnits_ is still an invalid QSize of -1 by -1, which the layout
    // raises to its minimum of 100 by 60.
    PictureWindowLayout layout = pictureWindowLayout(pictureUnits_);

    // A picture too large for the screen is scrolled within an area that fits it.
    const QSize available = screenOf(this)->availableGeometry().size() - frameRoom;
    const QSize wanted = units().size(layout.window);
    if (!picture.isNull() &&
        (wanted.width() > available.width() || wanted.height() > available.height())) {
        const int buttonRoomPixels = units().y(30);
        // The button's strip is taken off the height here because pictureWindowLayout() adds it
        // again below.
        const QSize view(std::min(wanted.width(), available.width()),
                         std::min(wanted.height(), available.height()) - buttonRoomPixels);
        const QSize viewUnits(units().unitsX(view.width()), units().unitsY(view.height()));
        // A view of 400 by 300 units, for example, gives a window of 400 by 330 with the button at
        // 185, 308.
        layout = pictureWindowLayout(viewUnits);
        scrollArea_ = new QScrollArea(this);
        scrollArea_->setObjectName(QStringLiteral("?IMAGE:Scroll"));
        scrollArea_->setFrameShape(QFrame::NoFrame);
        scrollArea_->setWidget(image); // keeps the picture control, objectName and all
        // The scroll area does not resize its widget by default, so the label needs the full
        // picture size for scrolling to cover all of it.
        image->resize(shownPixels);
        scrollArea_->setGeometry(QRect(QPoint(0, 0), units().size(layout.window - QSize(0, 30))));
    } else if (picture.isNull()) {
        controls().place(u"?IMAGE", QRect(QPoint(0, 0), layout.window - QSize(0, 30)));
    } else {
        // Exact pixels are used here, since the size in units may be rounded up past the picture's
        // edge.
        image->setGeometry(QRect(QPoint(0, 0), shownPixels));
    }
    controls().place(u"?OK", QRect(layout.okButton, QSize(30, 14)));
    setSizeInUnits(layout.window);

    connect(control<QPushButton>(u"?OK"), &QPushButton::clicked, this, &PictureWindow::accept);
    // Centring uses the window's width and height, so it must follow setSizeInUnits().
    centreOnScreen();
}

void PictureWindow::centreOnScreen() {
    const QRect screen = screenOf(this)->availableGeometry();
    move(screen.center() - QPoint(width() / 2, height() / 2));
}

} // namespace shv::mainwindow::secondary
