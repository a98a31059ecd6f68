#include "mainwindow/ProgramHooks.h"

#include "mainwindow/secondary/Notices.h"
#include "mainwindow/secondary/SplashWindow.h"

#include <QApplication>

namespace shv::mainwindow {

StartHooks programHooks() {
    StartHooks hooks;
    hooks.splash = [](QWidget* parent) { secondary::SplashWindow::run(parent); };
    hooks.newFileNotice = [](QWidget* parent) { secondary::NewFileNotice::run(parent); };
    hooks.exclamation = [] { QApplication::beep(); };
    return hooks;
}

} // namespace shv::mainwindow
