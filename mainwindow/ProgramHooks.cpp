/*
 * Binds the start-up hooks to the concrete windows and sound; the lambdas capture nothing, so the
 * returned hooks depend on no local state.
 */
#include "mainwindow/ProgramHooks.h"

#include "mainwindow/secondary/Notices.h"
#include "mainwindow/secondary/SplashWindow.h"
#include "platform/Sounds.h"

namespace shv::mainwindow {

StartHooks programHooks() {
    StartHooks hooks;
    hooks.splash = [](QWidget* parent) { secondary::SplashWindow::run(parent); };
    hooks.newFileNotice = [](QWidget* parent) { secondary::NewFileNotice::run(parent); };
    hooks.exclamation = [] { platform::exclamation(); };
    return hooks;
}

} // namespace shv::mainwindow
