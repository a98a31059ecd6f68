// The scene of an import in progress: the main window on the example collection with the
// progress window of Convert From .CSV over it, its count running.
#include "mainwindow/Cinevarium.h"
#include "mainwindow/conversions/ProgressWindow.h"
#include "tools/screenshots/SceneRegistry.h"

#include <QLabel>
#include <QPainter>
#include <QTest>

namespace {

using shv::mainwindow::Cinevarium;
using shv::mainwindow::conversions::ProgressWindow;
using shv::screenshots::SceneContext;
using shv::screenshots::SceneRegistration;

// Both windows are real; without a window manager each is grabbed on its own, so the picture
// lays the progress window's grab over the main window's at the place it stands, with a frame
// where the title bar of the desktop would be.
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

    QPixmap picture = window.grab();
    const QPixmap dialog = progress->grab();
    const qreal scale = picture.devicePixelRatio();
    const QPoint at((window.width() - progress->width()) / 2,
                    (window.height() - progress->height()) / 2);
    {
        QPainter painter(&picture);
        const QRect frame(at - QPoint(1, 1), progress->size() + QSize(2, 2));
        painter.fillRect(frame.adjusted(0, -18, 0, 0), QColor(0, 0, 128));
        painter.setPen(Qt::white);
        QFont font = progress->font();
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(frame.adjusted(6, -18, 0, -frame.height()), Qt::AlignVCenter,
                         progress->windowTitle());
        painter.setPen(QColor(0, 0, 128));
        painter.drawRect(frame);
        painter.drawPixmap(at, dialog);
    }
    progress->hide();
    auto label = std::make_unique<QLabel>();
    picture.setDevicePixelRatio(scale);
    label->setPixmap(picture);
    label->setWindowTitle(window.windowTitle());
    return label;
}

const SceneRegistration kImport{
    "import-in-progress",
    "Convert From .CSV running: the progress window over the main window, its count moving",
    makeImportInProgress};

} // namespace
