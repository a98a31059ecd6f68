#pragma once

#include "reports/PageImages.h"
#include "reports/preview/PageImageCache.h"
#include "reports/preview/PreviewState.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QSpinBox;
class QStatusBar;

namespace shv::platform {
class ControlTable;
class DialogUnits;
} // namespace shv::platform

namespace shv::reports {

class PageArea;
class ThumbnailPicture;
class ZoomView;

// The print preview, "Report Preview": the stored pages of a report as a grid of thumbnails
// (1 to 10 across and down) or one page enlarged (page width, 50 to 300 percent), with menus,
// a tool bar and a status bar. It only shows pages; the caller prints them when the user
// chose Print (response() is then 1, otherwise 2).
//
// Pages are drawn only when they come into view and kept in a bounded cache, so opening the
// preview costs the same for a report of one page and of thousands.
class ReportPreview : public QDialog {
    Q_OBJECT

public:
    // Control numbers of the views made at run time.
    static constexpr int kZoomViewNumber = 102;
    static constexpr int kFirstBoxNumber = 103;     // box of slot k is 103 + k
    static constexpr int kFirstPictureNumber = 203; // picture of slot k is 203 + k
    static constexpr int kMaxSlots = PreviewState::kMaxGrid * PreviewState::kMaxGrid;

    explicit ReportPreview(const PrintPreviewQueue& pages, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // 1 when the user chose Print, else 2.
    std::int32_t response() const { return state_.RETURNVALUE != 0 ? 1 : 2; }

    const PreviewState& state() const { return state_; }
    PageImageCache& pages() { return pages_; }
    platform::ControlTable& toolBar() { return *toolBar_; }
    // A menu item by its label ("?PRINT", "?ZOOM200", ...); nullptr when there is none.
    QAction* menuItem(QStringView label) const;
    QMenu* viewMenu() const { return viewMenu_; }
    // The texts of the status bar's three zones.
    QString statusText(int zone) const;
    // The thumbnail picture of slot k, and the zoom view; nullptr while they do not exist.
    ThumbnailPicture* thumbnail(std::int32_t slot) const;
    ZoomView* zoomView() const { return zoomView_; }
    QWidget* pageArea() const;

    // Rebuilds the display after any change of the state.
    void CHANGEDISPLAY();

protected:
    bool event(QEvent* event) override;

private:
    struct Slot {
        QWidget* box = nullptr;
        ThumbnailPicture* picture = nullptr;
    };

    void buildMenus();
    void buildToolBar(QWidget* bar);
    void buildStatusBar();
    void connectControls();
    void measureFirstPage();
    void setUpPageLimits();

    void CREATETHUMBNAILS();
    void POSITIONTHUMBNAILS();
    void FILLTHUMBNAILS();
    void DESTROYTHUMBNAILS();
    void CREATEZOOMCONTROL();
    void FILLZOOMCONTROL();
    void DESTROYZOOMCONTROL();
    void showEmptyReport();

    void chooseMode(ZoomMode mode);
    void print();
    void exitPreview();
    void jump();
    void changeDisplay();
    void zoomPopup();
    void savePdf();
    void redisplayControls();

    // The page area's size in dialog units, tool bar included.
    QSize areaUnits() const;

    const platform::DialogUnits& units() const;

    PreviewState state_;
    PageImageCache pages_;
    // Natural size of a page (100 %) in logical pixels.
    QSizeF naturalPixels_;
    std::unique_ptr<platform::ControlTable> toolBar_;
    QMenuBar* menuBar_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    std::vector<QAction*> menuItems_;
    QStatusBar* statusBar_ = nullptr;
    QLabel* pageZone_ = nullptr;
    QLabel* zoomZone_ = nullptr;
    QSpinBox* currentPage_ = nullptr;
    QSpinBox* pagesAcross_ = nullptr;
    QSpinBox* pagesDown_ = nullptr;
    PageArea* pageArea_ = nullptr;
    std::array<Slot, kMaxSlots> slots_{};
    ZoomView* zoomView_ = nullptr;
    QLabel* emptyNote_ = nullptr;
    bool updatingControls_ = false;
};

// Shows the preview modally over the stored pages (maximised) and sets GLOBALRESPONSE to what
// the user chose, which it also returns: 1 = print, 2 = do not print.
std::int32_t REPORTPREVIEW(const PrintPreviewQueue& PRINTPREVIEWQUEUE, QWidget* parent = nullptr);

} // namespace shv::reports
