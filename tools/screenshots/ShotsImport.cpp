// The scene of an import in progress: the main window on the example collection with the
// progress window of Convert From .CSV over it, its count running.
#include "mainwindow/Cinevarium.h"
#include "mainwindow/conversions/ProgressWindow.h"
#include "tools/screenshots/OverMainWindow.h"
#include "tools/screenshots/SceneRegistry.h"

#include <QTest>

namespace {

using shv::mainwindow::Cinevarium;
using shv::mainwindow::conversions::ProgressWindow;
using shv::screenshots::SceneContext;
using shv::screenshots::SceneRegistration;

// Both windows are real: the progress window's grab is laid over the main window's.
std::unique_ptr<QWidget> makeImportInProgress(SceneContext& context) {
    auto procedure = std::make_shared<Cinevarium>();
    procedure->start({});
    context.keepAlive(procedure);
    QWidget& window = procedure->window();
    // The main window owns its progress window, as during a conversion.
    auto* progress = new ProgressWindow(&window, ProgressWindow::Kind::Import);
    progress->start();
    QTest::qWait(ProgressWindow::kSliceMilliseconds + 10);
    progress->showCount(48213); // a slice later, the count is shown
    QTest::qWait(ProgressWindow::kSliceMilliseconds + 10);
    progress->showShare(45); // and a slice after that the share of the text read
    QTest::qWait(50);

    auto picture = shv::screenshots::pictureOverMainWindow(window, *progress);
    progress->hide();
    return picture;
}

const SceneRegistration kImport{
    "import-in-progress",
    "Convert From .CSV running: the progress window over the main window, its count moving",
    makeImportInProgress};

} // namespace
