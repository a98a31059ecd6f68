/*
 * Draws one picture from two separately grabbed widgets and returns it in a label titled like the
 * main window. Positions are in logical pixels: an 800x600 window and a 300x200 dialog put the
 * dialog at (250, 200).
 */
#include "tools/screenshots/OverMainWindow.h"

#include <QLabel>
#include <QPainter>

namespace shv::screenshots {

std::unique_ptr<QWidget> pictureOverMainWindow(QWidget& window, QWidget& dialog) {
    QPixmap picture = window.grab();
    const QPixmap grabbed = dialog.grab();
    const qreal scale = picture.devicePixelRatio();
    const QPoint at((window.width() - dialog.width()) / 2, (window.height() - dialog.height()) / 2);
    {
        QPainter painter(&picture);
        const QRect frame(at - QPoint(1, 1), dialog.size() + QSize(2, 2));
        // Fills the 18-pixel title strip above the frame too. The dialog's picture is drawn last
        // and covers the rest.
        painter.fillRect(frame.adjusted(0, -18, 0, 0), QColor(0, 0, 128));
        painter.setPen(Qt::white);
        QFont font = dialog.font();
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(frame.adjusted(6, -18, 0, -frame.height()), Qt::AlignVCenter,
                         dialog.windowTitle());
        painter.setPen(QColor(0, 0, 128));
        painter.drawRect(frame);
        painter.drawPixmap(at, grabbed);
    }
    auto label = std::make_unique<QLabel>();
    picture.setDevicePixelRatio(scale);
    label->setPixmap(picture);
    label->setWindowTitle(window.windowTitle());
    return label;
}

} // namespace shv::screenshots
