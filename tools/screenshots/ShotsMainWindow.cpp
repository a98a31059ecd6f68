// Scenes of the main window, started as the program starts on the example collection.
#include "mainwindow/Cinevarium.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/layout/LayoutClearance.h"
#include "mainwindow/layout/MainWindowLayout.h"
#include "tools/screenshots/SceneRegistry.h"

namespace {

using shv::mainwindow::Cinevarium;
using shv::screenshots::SceneContext;
using shv::screenshots::SceneRegistration;

// The program's start-up without the splash: the window width chosen from the screen (0) or
// the one given in dialog units.
std::unique_ptr<QWidget> startOnExample(SceneContext& context, int widthUnits) {
    auto procedure = std::make_shared<Cinevarium>();
    shv::mainwindow::StartOptions options;
    options.windowWidthUnits = widthUnits;
    procedure->start(options);
    context.keepAlive(procedure);
    context.setWindow(&procedure->window());
    return nullptr;
}

// On a wide screen the window opens wider than its design and the layout is spread out.
const SceneRegistration kMainWindow{
    "main-window", "The main window on the example collection, as it opens on a wide screen",
    [](SceneContext& context) { return startOnExample(context, 0); }};

// On a small screen the window opens no narrower than the width at which every control has
// room of its own.
const SceneRegistration kMainWindowNarrow{
    "main-window-narrow", "The main window at the narrowest width it opens with",
    [](SceneContext& context) {
        shv::mainwindow::MainWindow measure;
        const int narrowest = shv::mainwindow::narrowestCleanWidth(
            measure.controls(), shv::mainwindow::mainWindowControls());
        return startOnExample(context, narrowest);
    }};

} // namespace
