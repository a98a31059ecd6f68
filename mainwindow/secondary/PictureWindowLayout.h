#pragma once

#include <QPoint>
#include <QSize>

namespace shv::mainwindow::secondary {

// The full-size picture window's sizing rule, in dialog units. The picture stands at the
// window's top-left corner at its natural size; the window is at least 100 units wide and
// leaves at least 60 units for the picture, plus 30 units under it for the OK button, which is
// centred (it is 30 units wide) 8 units below the picture.
struct PictureWindowLayout {
    QSize window;
    QPoint okButton;
};

// The picture's size in units (empty for no picture) to the window's size and the OK
// button's place. The working width and height are 16-bit numbers: a picture beyond 32767
// units is taken as 32767.
PictureWindowLayout pictureWindowLayout(QSize pictureUnits);

} // namespace shv::mainwindow::secondary
