// The main window after a find: the find tab after the category tabs, its hits listed and the
// found text marked in the displayed book's fields; and the progress window of a long find.
#include "mainwindow/Cinevarium.h"
#include "mainwindow/menus/FindProgressWindow.h"
#include "tools/screenshots/OverMainWindow.h"
#include "tools/screenshots/SceneRegistry.h"

#include <QTest>

namespace {

using shv::mainwindow::Cinevarium;
using shv::mainwindow::menus::FindProgressWindow;
using shv::screenshots::SceneContext;

std::unique_ptr<QWidget> findOnExample(SceneContext& context) {
    auto procedure = std::make_shared<Cinevarium>();
    procedure->start();
    procedure->perform([&procedure] { (void)procedure->catalogue().find("penguin", true); });
    context.keepAlive(procedure);
    context.setWindow(&procedure->window());
    return nullptr;
}

const shv::screenshots::SceneRegistration kFindTab{
    "main-window-find",
    "The main window after a find ignoring case: the find tab and the hits marked", findOnExample};

// A find that runs long: its progress window over the main window, the bar part way. The
// window shows at its first report here instead of after a quarter second.
std::unique_ptr<QWidget> findInProgress(SceneContext& context) {
    auto procedure = std::make_shared<Cinevarium>();
    procedure->start();
    context.keepAlive(procedure);
    QWidget& window = procedure->window();
    auto* progress = new FindProgressWindow(&window, {0, 0, 512});
    (void)progress->reached(37'000, 100'000);
    QTest::qWait(50);

    auto picture = shv::screenshots::pictureOverMainWindow(window, *progress);
    progress->hide();
    return picture;
}

const shv::screenshots::SceneRegistration kFindProgress{
    "find-in-progress", "A long find: its progress window over the main window, the bar moving",
    findInProgress};

} // namespace
