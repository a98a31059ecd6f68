/*
 * Turns page numbers into stored files and those files into pixmaps, keeping finished pixmaps in a
 * QCache keyed by page and pixel size. The cache lookup and the drawing are separate calls, so a
 * caller can ask mayDrawNow() before paying for a page that is not cached.
 */
#include "reports/preview/PageImageCache.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace shv::reports {

// The budget is converted to kilobytes, at least 1: the default 96 MiB becomes 98304.
PageImageCache::PageImageCache(const PrintPreviewQueue& pages, std::int64_t budgetBytes)
    : pages_(pages),
      pictures_(static_cast<qsizetype>(std::max<std::int64_t>(1, budgetBytes / 1024))) {}

std::int32_t PageImageCache::pageCount() const {
    return static_cast<std::int32_t>(pages_.records());
}

QString PageImageCache::pageFile(std::int32_t page) const {
    // Checked before the cast, which would turn a negative page into a huge index.
    if (page < 1) {
        return {};
    }
    const PrintPreviewEntry* entry = pages_.peek(static_cast<std::size_t>(page));
    return entry == nullptr ? QString() : entry->PRINTPREVIEWIMAGE;
}

QSize PageImageCache::paperSize() const {
    if (paperSize_.isEmpty()) {
        const QString first = pageFile(1);
        const QSize stored = first.isEmpty() ? QSize() : storedPageSize(first);
        // The letter fallback is stored as well, so page 1 is not read again after a failure.
        paperSize_ = stored.isEmpty() ? kLetterPage : stored;
    }
    return paperSize_;
}

QPixmap PageImageCache::cachedPicture(std::int32_t page, QSize logicalSize,
                                      qreal devicePixelRatio) {
    const QSize pixels = (QSizeF(logicalSize) * devicePixelRatio).toSize();
    const QPixmap* cached = pictures_.object(Key{page, pixels.width(), pixels.height()});
    return cached == nullptr ? QPixmap() : *cached;
}

bool PageImageCache::mayDrawNow() {
    if (!turnOpen_) {
        turnOpen_ = true;
        turn_.start();
        // The zero timer fires once control is back in the event loop, which ends the turn. With
        // the member turnContext_ as context, the callback is dropped if the cache is destroyed
        // first.
        QTimer::singleShot(0, &turnContext_, [this] { turnOpen_ = false; });
        return true;
    }
    return turn_.elapsed() < kDrawingBudgetMs;
}

QPixmap PageImageCache::picture(std::int32_t page, QSize logicalSize, qreal devicePixelRatio) {
    const QSize pixels = (QSizeF(logicalSize) * devicePixelRatio).toSize();
    if (pixels.isEmpty()) {
        return {};
    }
    const Key key{page, pixels.width(), pixels.height()};
    if (const QPixmap* cached = pictures_.object(key)) {
        return *cached;
    }
    auto picture = std::make_unique<QPixmap>(pixels);
    picture->setDevicePixelRatio(devicePixelRatio);
    picture->fill(Qt::white);
    bool drawn = false;
    {
        QPainter painter(picture.get());
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        drawn = draw(painter, page, QRectF(QPointF(0, 0), QSizeF(logicalSize)));
    }
    ++drawings_;
    if (!drawn) {
        return {};
    }
    // Copied before the insert, because QCache deletes at once an object that costs more than its
    // whole limit.
    QPixmap result = *picture;
    // Four bytes per pixel, in kilobytes: 600 x 800 pixels cost 1875, and tiny pictures count as
    // 1.
    const qsizetype cost =
        std::max<qsizetype>(1, static_cast<qsizetype>(pixels.width()) * pixels.height() * 4 / 1024);
    pictures_.insert(key, picture.release(), cost);
    return result;
}

bool PageImageCache::draw(QPainter& painter, std::int32_t page, const QRectF& target) const {
    const QString file = pageFile(page);
    return !file.isEmpty() && drawStoredPage(painter, file, target);
}

} // namespace shv::reports
