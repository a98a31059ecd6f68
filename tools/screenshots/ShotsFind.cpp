// The main window after a find: the find tab after the category tabs, its hits listed and the
// found text marked in the displayed book's fields.
#include "mainwindow/Cinevarium.h"
#include "tools/screenshots/SceneRegistry.h"

namespace {

using shv::mainwindow::Cinevarium;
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

} // namespace
