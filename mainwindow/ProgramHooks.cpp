#include "mainwindow/ProgramHooks.h"

#include <QApplication>

namespace shv::mainwindow {

StartHooks programHooks() {
    StartHooks hooks;
    hooks.exclamation = [] { QApplication::beep(); };
    return hooks;
}

} // namespace shv::mainwindow
