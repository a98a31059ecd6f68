#pragma once

#include <QRect>
#include <QString>
#include <cstdint>

namespace shv::reports {

// The display modes of the preview, in the order in which the mode bytes are tested.
enum class ZoomMode { NoZoom, PageWidth, Percent50, Percent75, Percent100, Percent200, Percent300 };

// The state of one preview and the routines that change it without touching a widget: which
// pages are shown, how many thumbnails, which zoom, and the texts and sizes the window shows.
// Sizes are in dialog units of the preview window unless a routine says otherwise.
struct PreviewState {
    // The most thumbnails across or down.
    static constexpr std::int32_t kMaxGrid = 10;
    // Height of the tool bar above the page area.
    static constexpr std::int32_t kToolBarHeight = 18;
    // Gap between and around thumbnails.
    static constexpr std::int32_t kSeparation = 3;

    std::int32_t IMAGECOUNT = 0;
    std::int32_t CURRENTPAGE = 1;
    std::int32_t PAGESACROSS = 1;
    std::int32_t PAGESDOWN = 1;
    std::int32_t DISPLAYEDPAGESACROSS = 0;
    std::int32_t DISPLAYEDPAGESDOWN = 0;
    std::int32_t THUMBNAILSPRESENT = 0;
    std::uint8_t ZOOMPRESENT = 0;

    // Display mode: exactly one is set. ZOOMNOZOOM means thumbnails.
    std::uint8_t ZOOMNOZOOM = 1;
    std::uint8_t ZOOMPAGEWIDTH = 0;
    std::uint8_t ZOOM50 = 0;
    std::uint8_t ZOOM75 = 0;
    std::uint8_t ZOOM100 = 0;
    std::uint8_t ZOOM200 = 0;
    std::uint8_t ZOOM300 = 0;
    double ZOOMMODIFIER = 1.0;

    // Natural size of a page (its size at 100 %), taken from page 1.
    std::int32_t IMAGEWIDTH = 0;
    std::int32_t IMAGEHEIGHT = 0;
    double IMAGEASPECTRATIO = 1.0;

    std::int32_t THUMBNAILWIDTH = 0;
    std::int32_t THUMBNAILHEIGHT = 0;
    double THUMBNAILASPECTRATIO = 1.0;
    std::int32_t TOTALXSEPARATION = 0;
    std::int32_t TOTALYSEPARATION = 0;

    std::uint8_t RETURNVALUE = 0;

    // Takes the page count and the natural size of page 1; starts at page 1, one thumbnail.
    void open(std::int32_t imageCount, std::int32_t imageWidth, std::int32_t imageHeight);

    void CLEARZOOMVALUES();
    // Clears the modes and sets one.
    void setMode(ZoomMode mode);
    // The first set mode byte, in the order NoZoom, PageWidth, 50 ... 300.
    ZoomMode mode() const;
    bool thumbnailMode() const { return mode() == ZoomMode::NoZoom; }

    void GETNEXTPAGE();
    void GETPREVPAGE();
    // Shows a page chosen in the tool bar or the jump dialog, kept within 1..IMAGECOUNT.
    void goToPage(std::int32_t page);
    // A click on thumbnail slot k (1-based): that page at page width.
    void clickThumbnail(std::int32_t slot);
    // A click on the enlarged page: back to thumbnails, starting at that page.
    void clickZoomView();

    // The thumbnail grid changes to the requested one (the slots are made anew).
    bool gridChanged() const {
        return PAGESACROSS != DISPLAYEDPAGESACROSS || PAGESDOWN != DISPLAYEDPAGESDOWN;
    }
    // Records the requested grid as the one whose slots exist.
    void gridCreated();
    // Records that the slots are gone (zoom mode).
    void gridDestroyed();

    // The thumbnail size for a page area of width w and height h (the window below its menu
    // bar, tool bar included), in the same units as IMAGEWIDTH.
    void sizeThumbnails(std::int32_t w, std::int32_t h);
    // Place of slot k (1-based, row by row) below the tool bar, in the page area's units.
    QRect slotPlace(std::int32_t slot) const;
    // The page slot k shows; may be beyond IMAGECOUNT (the slot is then hidden).
    std::int32_t pageOfSlot(std::int32_t slot) const { return CURRENTPAGE + slot - 1; }

    // Previous and Next in thumbnail mode.
    bool previousEnabled() const { return CURRENTPAGE > 1; }
    bool nextEnabled() const { return IMAGECOUNT >= CURRENTPAGE + THUMBNAILSPRESENT; }

    // Zoom factor for a view of the given width, both widths in one unit. Page width fits the
    // page to that width; the others are fixed.
    double CONFIGUREZOOMRATIO(double availableWidth, double imageWidth);
    // The zoom view scrolls sideways in every mode but page width.
    bool horizontalScrolling() const { return mode() != ZoomMode::PageWidth; }

    // Status bar zone 2: the page or pages shown.
    QString pageText() const;
    // Status bar zone 3: the display mode.
    QString zoomText() const;
};

} // namespace shv::reports
