#include "reports/PageImages.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPicture>

namespace shv::reports {

bool storePage(QPicture& page, QSize pageSize, const QString& file) {
    // The bounding rectangle travels with the picture: it is the paper, not the drawing, so
    // that a replay knows the page's size even when the page is mostly blank.
    page.setBoundingRect(QRect(QPoint(0, 0), pageSize));
    return page.save(file);
}

QSize storedPageSize(const QString& file) {
    QPicture page;
    if (!page.load(file)) {
        return {};
    }
    return page.boundingRect().size();
}

namespace {

bool drawPicture(QPainter& painter, const QPicture& page, const QRectF& target) {
    const QRect paper = page.boundingRect();
    if (paper.width() <= 0 || paper.height() <= 0) {
        return false;
    }
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / paper.width(), target.height() / paper.height());
    painter.translate(-paper.topLeft());
    painter.setClipRect(paper, Qt::IntersectClip);
    painter.drawPicture(0, 0, page);
    painter.restore();
    return true;
}

} // namespace

bool drawStoredPage(QPainter& painter, const QString& file, const QRectF& target) {
    QPicture page;
    if (!page.load(file)) {
        return false;
    }
    return drawPicture(painter, page, target);
}

bool drawStoredPages(const PrintPreviewQueue& pages, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // Pages print at their true size from the paper's corner. The painter's origin is the
    // corner of the printable area, so the paper's corner lies at minus its margins.
    const qreal dotsPerUnit = static_cast<qreal>(device.logicalDpiX()) / kUnitsPerInch;
    const QPointF paperCorner =
        -device.pageLayout().paintRectPixels(device.logicalDpiX()).topLeft();
    bool allDrawn = true;
    for (std::size_t position = 1; position <= pages.records(); ++position) {
        if (position > 1 && !device.newPage()) {
            allDrawn = false;
            break;
        }
        QPicture page;
        if (!page.load(pages.peek(position)->PRINTPREVIEWIMAGE)) {
            allDrawn = false;
            break;
        }
        const QSizeF paper = QSizeF(page.boundingRect().size()) * dotsPerUnit;
        if (!drawPicture(painter, page, QRectF(paperCorner, paper))) {
            allDrawn = false;
            break;
        }
    }
    painter.end();
    return allDrawn;
}

} // namespace shv::reports
