#pragma once

#include <QFrame>
#include <QScrollArea>
#include <QWidget>
#include <cstdint>

namespace shv::reports {

class PageImageCache;

// The picture of one thumbnail slot: page `page` fitted into the slot inside the outline of
// the slot's box, drawn when it is first painted and taken from the cache afterwards.
class ThumbnailPicture : public QWidget {
    Q_OBJECT

public:
    ThumbnailPicture(PageImageCache& pages, std::int32_t slot, QWidget* parent);

    std::int32_t slot() const { return slot_; }
    std::int32_t page() const { return page_; }
    void setPage(std::int32_t page);

signals:
    void clicked(std::int32_t slot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PageImageCache& pages_;
    std::int32_t slot_;
    std::int32_t page_ = 0;
};

// The enlarged page inside the zoom view: drawn straight from the stored page, at any scale.
class ZoomPage : public QWidget {
    Q_OBJECT

public:
    ZoomPage(PageImageCache& pages, QWidget* parent);

    std::int32_t page() const { return page_; }
    void setPage(std::int32_t page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PageImageCache& pages_;
    std::int32_t page_ = 0;
};

// The zoom view: the enlarged page with scroll bars on a white ground; a left click on it
// (not on its scroll bars) is reported.
class ZoomView : public QScrollArea {
    Q_OBJECT

public:
    ZoomView(PageImageCache& pages, QWidget* parent);

    ZoomPage* pageWidget() const { return page_; }
    // Shows page `page` at the given size in logical pixels, keeping the part in view where
    // it was (in proportion) when only the size changes.
    void showPage(std::int32_t page, QSize size);

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ZoomPage* page_;
};

// The page area below the tool bar: grey, holding the thumbnails or the zoom view; tells when
// its size changes.
class PageArea : public QWidget {
    Q_OBJECT

public:
    explicit PageArea(QWidget* parent);

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace shv::reports
