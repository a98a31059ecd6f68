#include "reports/PageImages.h"

#include <QDataStream>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPicture>

namespace shv::reports {

namespace {

// A stored page file: a short header with the paper size, then the picture's own bytes.
constexpr char kMagic[8] = {'S', 'H', 'V', 'P', 'A', 'G', 'E', '1'};

bool loadPage(const QString& file, QPicture& page, QSize& paper) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = input.readAll();
    constexpr qsizetype kHeader = sizeof(kMagic) + 8;
    if (!bytes.startsWith(QByteArray(kMagic, sizeof(kMagic)))) {
        // A plain picture file without the header is taken as a letter page.
        QPicture plain;
        if (!plain.load(file)) {
            return false;
        }
        page = plain;
        paper = kLetterPage;
        return true;
    }
    if (bytes.size() <= kHeader) {
        return false;
    }
    QDataStream header(bytes.mid(sizeof(kMagic), 8));
    qint32 width = 0;
    qint32 height = 0;
    header >> width >> height;
    if (width <= 0 || height <= 0) {
        return false;
    }
    QPicture loaded;
    loaded.setData(bytes.constData() + kHeader, static_cast<uint>(bytes.size() - kHeader));
    if (loaded.isNull()) {
        return false;
    }
    page = loaded;
    paper = QSize(width, height);
    return true;
}

} // namespace

bool storePage(QPicture& page, QSize pageSize, const QString& file) {
    // A stored page lives only as long as its report run: it is written plainly, without the
    // flush to disk that a document would need.
    QFile output(file);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QByteArray header(kMagic, sizeof(kMagic));
    QDataStream stream(&header, QIODevice::Append);
    stream << qint32(pageSize.width()) << qint32(pageSize.height());
    const bool written = output.write(header) == header.size() &&
                         output.write(page.data(), page.size()) == page.size();
    output.close();
    return written && output.error() == QFileDevice::NoError;
}

QSize storedPageSize(const QString& file) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray header = input.read(sizeof(kMagic) + 8);
    if (!header.startsWith(QByteArray(kMagic, sizeof(kMagic)))) {
        QPicture plain;
        return plain.load(file) ? kLetterPage : QSize();
    }
    if (header.size() != sizeof(kMagic) + 8) {
        return {};
    }
    QDataStream stream(header.mid(sizeof(kMagic)));
    qint32 width = 0;
    qint32 height = 0;
    stream >> width >> height;
    return width > 0 && height > 0 ? QSize(width, height) : QSize();
}

namespace {

bool drawPicture(QPainter& painter, const QPicture& page, QSize paperSize, const QRectF& target) {
    const QRect paper(QPoint(0, 0), paperSize);
    if (paper.width() <= 0 || paper.height() <= 0) {
        return false;
    }
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / paper.width(), target.height() / paper.height());
    // Replaying a picture scales it by the ratio of the device's resolution to the one the
    // picture was recorded at, to keep its physical size; the target rectangle already gives
    // the size, so that ratio is taken out again.
    const QPaintDevice* device = painter.device();
    if (device != nullptr && device->logicalDpiX() > 0 && device->logicalDpiY() > 0) {
        painter.scale(static_cast<qreal>(page.logicalDpiX()) / device->logicalDpiX(),
                      static_cast<qreal>(page.logicalDpiY()) / device->logicalDpiY());
    }
    painter.drawPicture(0, 0, page);
    painter.restore();
    return true;
}

} // namespace

bool drawStoredPage(QPainter& painter, const QString& file, const QRectF& target) {
    QPicture page;
    QSize paper;
    if (!loadPage(file, page, paper)) {
        return false;
    }
    return drawPicture(painter, page, paper, target);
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
        QSize paper;
        if (!loadPage(pages.peek(position)->PRINTPREVIEWIMAGE, page, paper)) {
            allDrawn = false;
            break;
        }
        if (!drawPicture(painter, page, paper, QRectF(paperCorner, QSizeF(paper) * dotsPerUnit))) {
            allDrawn = false;
            break;
        }
    }
    painter.end();
    return allDrawn;
}

} // namespace shv::reports
