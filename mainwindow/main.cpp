// Program entry: one main window, one thread, until the window is closed.
#include "mainwindow/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Shelvarium");
    QApplication::setOrganizationName("Shelvarium");
    shv::mainwindow::MainWindow window;
    window.show();
    return QApplication::exec();
}
