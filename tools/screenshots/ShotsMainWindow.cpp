// Scenes of the main window.
#include "mainwindow/MainWindow.h"
#include "tools/screenshots/SceneRegistry.h"

namespace {

using shv::screenshots::SceneContext;
using shv::screenshots::SceneRegistration;

std::unique_ptr<QWidget> makeMainWindow(SceneContext&) {
    return std::make_unique<shv::mainwindow::MainWindow>();
}

const SceneRegistration kMainWindow{"main-window", "The main window on the example collection",
                                    makeMainWindow};

} // namespace
