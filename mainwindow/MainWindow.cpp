#include "mainwindow/MainWindow.h"

namespace shv::mainwindow {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("CINEVARIUM");
    setWindowTitle("Shelvarium");
    resize(800, 600);
}

} // namespace shv::mainwindow
