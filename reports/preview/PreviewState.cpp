/*
 * Holds the paging, zoom and layout arithmetic of the preview, free of widgets. The requested grid
 * (PAGESACROSS, PAGESDOWN) is kept apart from the grid whose slots exist (DISPLAYEDPAGESACROSS,
 * DISPLAYEDPAGESDOWN), and the window rebuilds its thumbnails when the two differ. The window must
 * call gridCreated() after making slots, because paging and the page text depend on the count
 * recorded there.
 */
#include "reports/preview/PreviewState.h"

#include <algorithm>

namespace shv::reports {

void PreviewState::open(std::int32_t imageCount, std::int32_t imageWidth,
                        std::int32_t imageHeight) {
    IMAGECOUNT = imageCount;
    // At least 1, so that the ratio below neither divides by zero nor becomes zero itself.
    IMAGEWIDTH = std::max<std::int32_t>(1, imageWidth);
    IMAGEHEIGHT = std::max<std::int32_t>(1, imageHeight);
    IMAGEASPECTRATIO = static_cast<double>(IMAGEHEIGHT) / IMAGEWIDTH;
    CURRENTPAGE = 1;
    PAGESACROSS = 1;
    PAGESDOWN = 1;
    // Zero differs from the requested 1, so gridChanged() is true and the first display creates
    // its slot.
    DISPLAYEDPAGESACROSS = 0;
    DISPLAYEDPAGESDOWN = 0;
    THUMBNAILSPRESENT = 0;
    ZOOMPRESENT = 0;
    RETURNVALUE = 0;
    setMode(ZoomMode::NoZoom);
}

void PreviewState::CLEARZOOMVALUES() {
    ZOOMNOZOOM = 0;
    ZOOMPAGEWIDTH = 0;
    ZOOM50 = 0;
    ZOOM75 = 0;
    ZOOM100 = 0;
    ZOOM200 = 0;
    ZOOM300 = 0;
}

void PreviewState::setMode(ZoomMode mode) {
    // Clearing first keeps the rule that exactly one mode byte is set.
    CLEARZOOMVALUES();
    switch (mode) {
    case ZoomMode::NoZoom:
        ZOOMNOZOOM = 1;
        break;
    case ZoomMode::PageWidth:
        ZOOMPAGEWIDTH = 1;
        break;
    case ZoomMode::Percent50:
        ZOOM50 = 1;
        break;
    case ZoomMode::Percent75:
        ZOOM75 = 1;
        break;
    case ZoomMode::Percent100:
        ZOOM100 = 1;
        break;
    case ZoomMode::Percent200:
        ZOOM200 = 1;
        break;
    case ZoomMode::Percent300:
        ZOOM300 = 1;
        break;
    }
}

ZoomMode PreviewState::mode() const {
    if (ZOOMNOZOOM != 0) {
        return ZoomMode::NoZoom;
    }
    if (ZOOMPAGEWIDTH != 0) {
        return ZoomMode::PageWidth;
    }
    if (ZOOM50 != 0) {
        return ZoomMode::Percent50;
    }
    if (ZOOM75 != 0) {
        return ZoomMode::Percent75;
    }
    if (ZOOM100 != 0) {
        return ZoomMode::Percent100;
    }
    if (ZOOM200 != 0) {
        return ZoomMode::Percent200;
    }
    if (ZOOM300 != 0) {
        return ZoomMode::Percent300;
    }
    return ZoomMode::NoZoom; // no byte set: show thumbnails rather than nothing
}

// Thumbnails advance by a whole grid, and a step past the end is dropped. With 10 pages and 4
// slots the first page goes 1, 5, 9 and stays at 9, since 13 exceeds 10.
void PreviewState::GETNEXTPAGE() {
    if (thumbnailMode()) {
        const std::int32_t next = CURRENTPAGE + THUMBNAILSPRESENT;
        if (next <= IMAGECOUNT) {
            CURRENTPAGE = next;
        }
    } else if (CURRENTPAGE < IMAGECOUNT) {
        ++CURRENTPAGE;
    }
}

void PreviewState::GETPREVPAGE() {
    if (thumbnailMode()) {
        // Stepping back stops at page 1: from page 3 with 4 slots the difference is -1, which
        // becomes 1.
        CURRENTPAGE = std::max<std::int32_t>(1, CURRENTPAGE - THUMBNAILSPRESENT);
    } else if (CURRENTPAGE > 1) {
        --CURRENTPAGE;
    }
}

void PreviewState::goToPage(std::int32_t page) {
    // The inner maximum keeps the upper bound from falling below 1 in an empty report, which
    // std::clamp does not allow.
    CURRENTPAGE = std::clamp<std::int32_t>(page, 1, std::max<std::int32_t>(1, IMAGECOUNT));
}

void PreviewState::clickThumbnail(std::int32_t slot) {
    goToPage(pageOfSlot(slot));
    setMode(ZoomMode::PageWidth);
}

void PreviewState::clickZoomView() {
    setMode(ZoomMode::NoZoom);
}

void PreviewState::gridCreated() {
    DISPLAYEDPAGESACROSS = PAGESACROSS;
    DISPLAYEDPAGESDOWN = PAGESDOWN;
    THUMBNAILSPRESENT = PAGESACROSS * PAGESDOWN;
}

void PreviewState::gridDestroyed() {
    // No requested grid is zero, so gridChanged() reports true when thumbnails return.
    DISPLAYEDPAGESACROSS = 0;
    DISPLAYEDPAGESDOWN = 0;
    THUMBNAILSPRESENT = 0;
}

// Finds the cell each thumbnail may fill, then shrinks one side to the page's proportions. Both
// grid counts must be at least 1, as they are divisors.
void PreviewState::sizeThumbnails(std::int32_t w, std::int32_t h) {
    // One unit at each outer edge plus three between neighbours: two across need 1 + 3 + 1 = 5,
    // which is 2 * 3 - 1.
    TOTALXSEPARATION = PAGESACROSS * kSeparation - 1;
    TOTALYSEPARATION = PAGESDOWN * kSeparation - 1;
    // A window squeezed below its tool bar still gets thumbnails of at least one unit.
    THUMBNAILWIDTH = std::max<std::int32_t>(1, (w - TOTALXSEPARATION) / PAGESACROSS);
    THUMBNAILHEIGHT =
        std::max<std::int32_t>(1, (h - kToolBarHeight - TOTALYSEPARATION) / PAGESDOWN);
    THUMBNAILASPECTRATIO = static_cast<double>(THUMBNAILHEIGHT) / THUMBNAILWIDTH;
    // The page is taller in proportion than its cell, so the height decides. A cell of 100 by 120
    // (1.2) with a page ratio of 1.5 gets a width of 120 / 1.5 = 80.
    if (IMAGEASPECTRATIO > THUMBNAILASPECTRATIO) {
        THUMBNAILWIDTH = std::max<std::int32_t>(
            1, static_cast<std::int32_t>(THUMBNAILHEIGHT / IMAGEASPECTRATIO));
    } else {
        THUMBNAILHEIGHT =
            std::max<std::int32_t>(1, static_cast<std::int32_t>(THUMBNAILWIDTH * IMAGEASPECTRATIO));
    }
}

QRect PreviewState::slotPlace(std::int32_t slot) const {
    // With no slots recorded the count is 0, and the divisions below need at least 1.
    const std::int32_t across = std::max<std::int32_t>(1, DISPLAYEDPAGESACROSS);
    // With 3 across, slot 5 gives row 1 and column 1, both counted from 0.
    const std::int32_t row = (slot - 1) / across;
    const std::int32_t column = (slot - 1) % across;
    return QRect(1 + column * (THUMBNAILWIDTH + kSeparation),
                 1 + row * (THUMBNAILHEIGHT + kSeparation), THUMBNAILWIDTH, THUMBNAILHEIGHT);
}

double PreviewState::CONFIGUREZOOMRATIO(double availableWidth, double imageWidth) {
    switch (mode()) {
    case ZoomMode::PageWidth:
        // A page 600 wide in a view of 900 gives 1.5. Without a usable page width the factor falls
        // back to 1.
        ZOOMMODIFIER = imageWidth > 0 ? availableWidth / imageWidth : 1.0;
        break;
    case ZoomMode::Percent50:
        ZOOMMODIFIER = 0.5;
        break;
    case ZoomMode::Percent75:
        ZOOMMODIFIER = 0.75;
        break;
    case ZoomMode::Percent100:
    case ZoomMode::NoZoom:
        ZOOMMODIFIER = 1.0;
        break;
    case ZoomMode::Percent200:
        ZOOMMODIFIER = 2.0;
        break;
    case ZoomMode::Percent300:
        ZOOMMODIFIER = 3.0;
        break;
    }
    return ZOOMMODIFIER;
}

QString PreviewState::pageText() const {
    const QString of = QStringLiteral(" of ") + QString::number(IMAGECOUNT);
    if (!thumbnailMode() || THUMBNAILSPRESENT <= 1 || CURRENTPAGE == IMAGECOUNT) {
        return QStringLiteral("Page ") + QString::number(CURRENTPAGE) + of;
    }
    // The last grid may be only partly filled: 10 pages with 4 slots from page 9 read "Pages 9-10
    // of 10", not 9-12.
    const std::int32_t last = std::min(CURRENTPAGE + THUMBNAILSPRESENT - 1, IMAGECOUNT);
    return QStringLiteral("Pages ") + QString::number(CURRENTPAGE) + QLatin1Char('-') +
           QString::number(last) + of;
}

QString PreviewState::zoomText() const {
    switch (mode()) {
    case ZoomMode::NoZoom:
        return QStringLiteral("No Zoom");
    case ZoomMode::PageWidth:
        return QStringLiteral("Zoom (Page Width)");
    case ZoomMode::Percent50:
        return QStringLiteral("Zoom (50%)");
    case ZoomMode::Percent75:
        return QStringLiteral("Zoom (75%)");
    case ZoomMode::Percent100:
        return QStringLiteral("Zoom (100%)");
    case ZoomMode::Percent200:
        return QStringLiteral("Zoom (200%)");
    case ZoomMode::Percent300:
        return QStringLiteral("Zoom (300%)");
    }
    return {};
}

} // namespace shv::reports
