/*
 * Draws report pages as thumbnails or enlarged, and reports clicks and size changes as signals.
 * The widgets decide nothing about paging or zoom; their owner tells them which page to show and
 * reacts to the signals. The page widgets hold a reference to one PageImageCache, which must
 * outlive them. Thumbnails use its ready pictures, while the enlarged page is drawn afresh at each
 * paint.
 */
#include "reports/preview/PreviewViews.h"

#include "reports/preview/PageImageCache.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace shv::reports {

namespace {

// The largest rectangle of the paper's proportions centred in `room`.
QRectF fitted(QSizeF paper, const QRectF& room) {
    // Paper of 850 by 1100 in a room of 400 by 400 becomes about 309 by 400, limited by the
    // height.
    QSizeF size = paper.scaled(room.size(), Qt::KeepAspectRatio);
    return QRectF(room.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

ThumbnailPicture::ThumbnailPicture(PageImageCache& pages, std::int32_t slot, QWidget* parent)
    : QWidget(parent), pages_(pages), slot_(slot) {
    // The picture covers only the fitted page, and a waiting slot paints nothing, so the box
    // behind must show through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ThumbnailPicture::setPage(std::int32_t page) {
    // An unchanged page needs no repaint. The stored number starts at 0, so the first real page
    // gets past this test.
    if (page == page_) {
        return;
    }
    page_ = page;
    setAccessibleName(QStringLiteral("Page %1").arg(page));
    update();
}

void ThumbnailPicture::paintEvent(QPaintEvent*) {
    // Inside the box's one-pixel outline.
    const QRectF room = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (room.isEmpty() || page_ < 1) {
        return;
    }
    // Whole pixels, so the cached picture is drawn one to one and stays sharp.
    const QRect target = fitted(QSizeF(pages_.paperSize()), room).toAlignedRect() & room.toRect();
    // This lookup comes first because a picture already in the cache costs none of the turn's
    // drawing time.
    QPixmap picture = pages_.cachedPicture(page_, target.size(), devicePixelRatioF());
    if (picture.isNull()) {
        // The timer uses this widget as its context, so a thumbnail deleted in the meantime gets
        // no call.
        if (!pages_.mayDrawNow()) {
            // This turn's drawing time is spent: the page follows in a later turn.
            QTimer::singleShot(0, this, [this] { update(); });
            return;
        }
        picture = pages_.picture(page_, target.size(), devicePixelRatioF());
    }
    QPainter painter(this);
    if (!picture.isNull()) {
        painter.drawPixmap(target.topLeft(), picture);
    }
}

void ThumbnailPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Sends the slot, not the page; the receiver works out the page from its own current first
        // page.
        emit clicked(slot_);
        return;
    }
    QWidget::mousePressEvent(event);
}

ZoomPage::ZoomPage(PageImageCache& pages, QWidget* parent) : QWidget(parent), pages_(pages) {
    // Qt then does not clear the widget beforehand, so paintEvent() must fill the exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZoomPage::setPage(std::int32_t page) {
    page_ = page;
    setAccessibleName(QStringLiteral("Page %1").arg(page));
    update();
}

void ZoomPage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Only the exposed part is filled and clipped, but the page is laid out over the whole widget,
    // so partial repaints line up while scrolling.
    painter.fillRect(event->rect(), Qt::white);
    painter.setClipRect(event->rect());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    pages_.draw(painter, page_, QRectF(rect()));
    // The paper's edge, which would vanish on the white ground when the page is smaller.
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(160, 160, 160));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines just outside the rectangle, so it is made
    // one smaller to stay visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

ZoomView::ZoomView(PageImageCache& pages, QWidget* parent)
    : QScrollArea(parent), page_(new ZoomPage(pages, this)) {
    setWidget(page_);
    // The size passed to showPage() must hold; a resizable widget would be stretched to the view.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);
    setBackgroundRole(QPalette::Base);
    QPalette ground = palette();
    ground.setColor(QPalette::Base, Qt::white);
    ground.setColor(QPalette::Window, Qt::white);
    setPalette(ground);
    viewport()->setAutoFillBackground(true);
    // Both are watched, so a click beside a small page counts as well, while the scroll bars stay
    // usable.
    viewport()->installEventFilter(this);
    page_->installEventFilter(this);
}

void ZoomView::showPage(std::int32_t page, QSize size) {
    const QSize old = page_->size();
    // Gives the middle of the view as a share of the whole length. With maximum 600, page step 400
    // and value 300 that is (300 + 200) / 1000 = 0.5.
    const auto fraction = [](const QScrollBar* bar) {
        const int span = bar->maximum() - bar->minimum() + bar->pageStep();
        return span <= 0 ? 0.0 : (bar->value() + bar->pageStep() / 2.0) / span;
    };
    // Read before the resize below, which changes the scroll bars' ranges.
    const double across = fraction(horizontalScrollBar());
    const double down = fraction(verticalScrollBar());
    const bool samePage = page == page_->page();
    page_->setPage(page);
    page_->resize(size);
    const auto restore = [](QScrollBar* bar, double at) {
        const int span = bar->maximum() - bar->minimum() + bar->pageStep();
        // The inverse of the share above: 0.5 of a length grown to 2000 gives 1000 - 200 = 800, so
        // the same middle stays in view.
        bar->setValue(static_cast<int>(at * span - bar->pageStep() / 2.0));
    };
    // An unchanged size leaves the scroll position alone, and another page starts at its top left.
    if (samePage && old != size && !old.isEmpty()) {
        restore(horizontalScrollBar(), across);
        restore(verticalScrollBar(), down);
    } else if (!samePage) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
}

bool ZoomView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit clicked();
        // Consuming the press keeps it from passing from the page to the viewport, which is
        // watched too and would report it a second time.
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

PageArea::PageArea(QWidget* parent) : QWidget(parent) {
    // A plain widget paints its palette's window colour only with this set.
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(grey);
}

void PageArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

} // namespace shv::reports
