#pragma once

#include "reports/PageImages.h"

#include <QCache>
#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <cstdint>

class QPainter;

namespace shv::reports {

// The preview's access to the stored pages of a report: page files by number, their paper
// size, and pictures of pages at the sizes the thumbnails show them. A page is drawn only
// when it is asked for, and kept in a cache of a bounded size, so a report of any length opens
// at once and paging back and forth over the same pages draws each of them once.
class PageImageCache {
public:
    // The pages stay owned by the caller and must outlive the cache.
    explicit PageImageCache(const PrintPreviewQueue& pages,
                            std::int64_t budgetBytes = kDefaultBudgetBytes);

    static constexpr std::int64_t kDefaultBudgetBytes = 96LL * 1024 * 1024;

    const PrintPreviewQueue& list() const { return pages_; }
    std::int32_t pageCount() const;
    // The stored file of page 1..pageCount(); empty outside.
    QString pageFile(std::int32_t page) const;
    // The paper size of page 1 in thousandths of an inch (letter when it cannot be read).
    QSize paperSize() const;

    // Page `page` drawn at a size in logical pixels for a screen of the given density, white
    // behind. A null pixmap when the page cannot be read.
    QPixmap picture(std::int32_t page, QSize logicalSize, qreal devicePixelRatio);
    // The same picture when it is in the cache; else null.
    QPixmap cachedPicture(std::int32_t page, QSize logicalSize, qreal devicePixelRatio);
    // Whether a page not yet in the cache may be drawn now. Drawing shares a budget of time per
    // turn of the event loop, so a screen of many new thumbnails fills in over a few turns and
    // the window keeps answering keys and clicks in between; the first page of a turn is
    // always drawn.
    bool mayDrawNow();
    static constexpr qint64 kDrawingBudgetMs = 40;
    // Draws page `page` straight onto a painter (for the enlarged page, which is too big to
    // keep): the paper's corners go to the target's corners.
    bool draw(QPainter& painter, std::int32_t page, const QRectF& target) const;

    // Pages drawn into pictures so far (each drawing counts, cache hits do not).
    std::int64_t drawings() const { return drawings_; }

private:
    struct Key {
        std::int32_t page;
        int width;
        int height;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.page, key.width, key.height);
    }

    const PrintPreviewQueue& pages_;
    mutable QSize paperSize_;
    // Costs in kilobytes: QCache counts in int.
    QCache<Key, QPixmap> pictures_;
    std::int64_t drawings_ = 0;
    // The budget of the current turn: started by its first drawing, ended by a zero timer.
    QObject turnContext_;
    QElapsedTimer turn_;
    bool turnOpen_ = false;
};

} // namespace shv::reports
