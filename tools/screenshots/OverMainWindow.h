#pragma once

#include <QWidget>
#include <memory>

namespace shv::screenshots {

// The picture of a small window standing over the main window, centred on it. Without a window
// manager each window is grabbed on its own, so the picture lays the small window's grab over
// the main window's, with a frame and a title bar where the desktop would draw them.
std::unique_ptr<QWidget> pictureOverMainWindow(QWidget& window, QWidget& dialog);

} // namespace shv::screenshots
