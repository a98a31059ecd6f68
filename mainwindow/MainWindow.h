#pragma once

#include <QMainWindow>

namespace shv::mainwindow {

// The catalogue's main window. For now it only opens and closes; the browse list, editing and
// menus are added on top of it.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace shv::mainwindow
