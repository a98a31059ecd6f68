/*
 * Runs the report preview window: it builds menus, tool bar and status bar, and shows the pages as
 * a thumbnail grid or one enlarged page. User actions change the PreviewState and then call
 * CHANGEDISPLAY(), which makes, fills or removes widgets until they match that state. Finally the
 * tool bar and menu marks are set from the state, with updatingControls_ raised so that these
 * changes are not taken for user input. REPORTPREVIEW() runs the window modally and passes on its
 * answer.
 */
#include "reports/preview/ReportPreview.h"

#include "platform/Artwork.h"
#include "platform/ControlTable.h"
#include "platform/DialogUnits.h"
#include "platform/Fonts.h"
#include "reports/ReportGlobals.h"
#include "reports/preview/PopupMenuText.h"
#include "reports/preview/PreviewDialogs.h"
#include "reports/preview/PreviewLayouts.h"
#include "reports/preview/PreviewSavePdf.h"
#include "reports/preview/PreviewViews.h"
#include "reports/preview/SpinClamp.h"

#include <QAbstractButton>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace shv::reports {

namespace {

// The mouse pointer over thumbnails and the enlarged page: a magnifier with a plus.
QCursor magnifierCursor(const QWidget* widget) {
    const QSize size(32, 32);
    const QPixmap picture =
        platform::artworkPixmap(u"magnify.cur", size, widget->devicePixelRatioF());
    // Without the artwork a standard cross still marks the pages as clickable.
    if (picture.isNull()) {
        return QCursor(Qt::CrossCursor);
    }
    // The hot spot is the middle of the glass.
    return QCursor(picture, 12, 12);
}

// One entry of the Zoom menu. The label becomes the action's object name, by which
// redisplayControls() finds it again to set its check mark.
struct ZoomItem {
    const char* label;
    const char* text;
    ZoomMode mode;
};
constexpr ZoomItem kZoomItems[] = {
    {"?ZOOMNOZOOM", "No &Zoom", ZoomMode::NoZoom},
    {"?ZOOMPAGEWIDTH", "Page &Width", ZoomMode::PageWidth},
    {"?ZOOM50", "&50 Percent", ZoomMode::Percent50},
    {"?ZOOM75", "&75 Percent", ZoomMode::Percent75},
    {"?ZOOM100", "&100 Percent", ZoomMode::Percent100},
    {"?ZOOM200", "&200 Percent", ZoomMode::Percent200},
    {"?ZOOM300", "&300 Percent", ZoomMode::Percent300},
};

} // namespace

// The order of steps matters. The font comes before the tool bar, whose dialog units are taken
// from it, and the tool bar before any use of units(). The page is measured before the state
// opens, and the page limits are set before the first display.
ReportPreview::ReportPreview(const PrintPreviewQueue& pages, QWidget* parent)
    : QDialog(parent), pages_(pages) {
    setWindowTitle(QStringLiteral("Report Preview"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowIcon(platform::artworkIcon(u"book.ico"));
    setFont(platform::mappedFont(kPreviewFontFamily, kPreviewFontSize));
    toolBar_ = std::make_unique<platform::ControlTable>(new QWidget(this), previewToolBarControls(),
                                                        platform::DialogUnits(font()));
    // The bar was created inline for the control table, so it is reached again as the parent of
    // one of its buttons.
    QWidget* bar = toolBar_->widget(u"?PRINTBUTTON")->parentWidget();
    setMinimumWidth(units().x(315));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenus();
    layout->setMenuBar(menuBar_);
    buildToolBar(bar);
    layout->addWidget(bar);
    pageArea_ = new PageArea(this);
    pageArea_->setObjectName(QStringLiteral("PAGEAREA"));
    layout->addWidget(pageArea_, 1);
    buildStatusBar();
    layout->addWidget(statusBar_);

    // The restored size, before the window opens maximised: most of the screen.
    if (const QScreen* screen = this->screen()) {
        resize(screen->availableSize() * 3 / 4);
    }

    measureFirstPage();
    // Converted to dialog units because sizeThumbnails() compares the page's ratio with a
    // thumbnail's, and a unit may differ in pixels between the two directions.
    state_.open(pages_.pageCount(), units().unitsX(qRound(naturalPixels_.width())),
                units().unitsY(qRound(naturalPixels_.height())));
    setUpPageLimits();
    connectControls();
    state_.setMode(ZoomMode::NoZoom);
    // Creates the first thumbnail. For an empty report it places the note, which setUpPageLimits()
    // must have made by then.
    CHANGEDISPLAY();
}

ReportPreview::~ReportPreview() = default;

const platform::DialogUnits& ReportPreview::units() const {
    return toolBar_->units();
}

void ReportPreview::buildMenus() {
    menuBar_ = new QMenuBar(this);
    // Adds one action and records it in menuItems_, the list that menuItem() searches by object
    // name. The status text reaches the status bar through event().
    const auto item = [this](QMenu* menu, const char* label, const char* text, const char* status) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(label));
        action->setStatusTip(QString::fromUtf8(status));
        menuItems_.push_back(action);
        return action;
    };
    QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("?FILEMENU"));
    item(file, "?PRINT", "&Print", "Print the report");
    item(file, "?SAVEPDF", "Save as P&DF...", "Save the report as a PDF file");
    file->addSeparator();
    item(file, "?EXIT", "E&xit", "Exit without printing the report");

    viewMenu_ = menuBar_->addMenu(QStringLiteral("&View"));
    viewMenu_->setObjectName(QStringLiteral("?VIEWMENU"));
    item(viewMenu_, "?NEXT", "&Next Page(s)", "View the next page or pages of the report");
    item(viewMenu_, "?PREVIOUS", "&Previous Page(s)", "");
    viewMenu_->addSeparator();
    item(viewMenu_, "?JUMP", "&Jump to a page", "Jump to a specific page of the report");
    viewMenu_->addSeparator();
    item(viewMenu_, "?CHANGEDISPLAY", "&Change Display", "Change the number of pages displayed");

    QMenu* zoom = menuBar_->addMenu(QStringLiteral("&Zoom"));
    zoom->setObjectName(QStringLiteral("?ZOOMMENU"));
    for (const ZoomItem& zoomItem : kZoomItems) {
        QAction* action = item(zoom, zoomItem.label, zoomItem.text, "");
        action->setCheckable(true);
        // Copied so that the handler keeps its own value after the loop has moved on.
        const ZoomMode mode = zoomItem.mode;
        // Uses triggered, which setChecked() does not emit, so updating the check marks cannot
        // start another mode change.
        connect(action, &QAction::triggered, this, [this, mode] { chooseMode(mode); });
        // Sets "No Zoom" and "Page Width" apart from the fixed percentages.
        if (mode == ZoomMode::NoZoom || mode == ZoomMode::PageWidth) {
            zoom->addSeparator();
        }
    }
}

void ReportPreview::buildToolBar(QWidget* bar) {
    bar->setObjectName(QStringLiteral("TOOLBAR"));
    bar->setFixedHeight(units().y(PreviewState::kToolBarHeight));
    currentPage_ = toolBar_->get<QSpinBox>(u"?CURRENTPAGE");
    pagesAcross_ = toolBar_->get<QSpinBox>(u"?PAGESACROSS");
    pagesDown_ = toolBar_->get<QSpinBox>(u"?PAGESDOWN");
    // Enter accepts a typed page or grid; it must not press a button (Print was the first).
    for (auto* button : bar->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    clampTypedValues(currentPage_, 4);
    clampTypedValues(pagesAcross_, 2);
    clampTypedValues(pagesDown_, 2);
    // Only page 1 is allowed until setUpPageLimits() raises the maximum; a report of one page or
    // none keeps this range.
    currentPage_->setRange(1, 1);
    // These ranges also keep the grid within what CREATETHUMBNAILS() and the divisions in
    // sizeThumbnails() can take.
    pagesAcross_->setRange(1, PreviewState::kMaxGrid);
    pagesDown_->setRange(1, PreviewState::kMaxGrid);
}

void ReportPreview::buildStatusBar() {
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("STATUSBAR"));
    pageZone_ = new QLabel(statusBar_);
    pageZone_->setObjectName(QStringLiteral("STATUSZONE2"));
    pageZone_->setMinimumWidth(units().x(90));
    zoomZone_ = new QLabel(statusBar_);
    zoomZone_->setObjectName(QStringLiteral("STATUSZONE3"));
    zoomZone_->setMinimumWidth(units().x(70));
    // Permanent widgets stay visible while menu tips and the save result come and go as temporary
    // messages beside them.
    statusBar_->addPermanentWidget(pageZone_);
    statusBar_->addPermanentWidget(zoomZone_);
}

// Connects every command to its handler. It runs after the limits are set, so raising the page
// box's maximum reaches no handler.
void ReportPreview::connectControls() {
    // The label must be one that buildMenus() created, since menuItem() gives null for others.
    const auto onItem = [this](QStringView label, auto slot) {
        connect(menuItem(label), &QAction::triggered, this, slot);
    };
    const auto onButton = [this](QStringView label, auto slot) {
        connect(toolBar_->get<QAbstractButton>(label), &QAbstractButton::clicked, this, slot);
    };
    onItem(u"?PRINT", [this] { print(); });
    onButton(u"?PRINTBUTTON", [this] { print(); });
    onItem(u"?EXIT", [this] { exitPreview(); });
    onButton(u"?EXITBUTTON", [this] { exitPreview(); });
    onItem(u"?SAVEPDF", [this] { savePdf(); });
    onButton(u"?PDFBUTTON", [this] { savePdf(); });
    onButton(u"?ZOOMBUTTON", [this] { zoomPopup(); });
    // Shared by the menu item and the Page Down key. The key still works while the menu item is
    // disabled, so the bounds are kept in GETNEXTPAGE() itself.
    const auto next = [this] {
        state_.GETNEXTPAGE();
        CHANGEDISPLAY();
    };
    const auto previous = [this] {
        state_.GETPREVPAGE();
        CHANGEDISPLAY();
    };
    onItem(u"?NEXT", next);
    onItem(u"?PREVIOUS", previous);
    onItem(u"?JUMP", [this] { jump(); });
    onItem(u"?CHANGEDISPLAY", [this] { changeDisplay(); });
    // The window's keys, wherever the focus is.
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pageUp, &QShortcut::activated, this, previous);
    connect(pageDown, &QShortcut::activated, this, next);

    connect(currentPage_, &QSpinBox::valueChanged, this, [this](int page) {
        // False while redisplayControls() writes to the box, so only a change by the user moves
        // the page.
        if (!updatingControls_) {
            state_.goToPage(page);
            CHANGEDISPLAY();
        }
    });
    // Makes the handler for either grid box from a pointer to the count it sets. A new count also
    // leaves the zoom view, so that the chosen grid is seen at once.
    const auto grid = [this](std::int32_t PreviewState::*field) {
        return [this, field](int value) {
            if (!updatingControls_) {
                state_.*field = value;
                state_.setMode(ZoomMode::NoZoom);
                CHANGEDISPLAY();
            }
        };
    };
    connect(pagesAcross_, &QSpinBox::valueChanged, this, grid(&PreviewState::PAGESACROSS));
    connect(pagesDown_, &QSpinBox::valueChanged, this, grid(&PreviewState::PAGESDOWN));
    // Thumbnail sizes and the page-width zoom depend on the area, so each resize lays the display
    // out again.
    connect(pageArea_, &PageArea::resized, this, [this] { CHANGEDISPLAY(); });
}

void ReportPreview::measureFirstPage() {
    // The natural size of a page is its paper at the screen's size of an inch.
    const QSize paper = pages_.paperSize();
    // Paper twice kUnitsPerInch wide measures 192 pixels at 96 dots per inch. Both directions use
    // their own resolution.
    naturalPixels_ = QSizeF(paper.width() * logicalDpiX() / double(kUnitsPerInch),
                            paper.height() * logicalDpiY() / double(kUnitsPerInch));
}

void ReportPreview::setUpPageLimits() {
    // One page leaves nothing to page through or arrange in a grid, so these controls are switched
    // off. Zoom, print and save stay usable unless the report is empty.
    if (state_.IMAGECOUNT <= 1) {
        currentPage_->setEnabled(false);
        pagesAcross_->setEnabled(false);
        pagesDown_->setEnabled(false);
        viewMenu_->setEnabled(false);
        // Disables the menu's title in the menu bar as well as its contents.
        viewMenu_->menuAction()->setEnabled(false);
        if (state_.IMAGECOUNT == 0) {
            showEmptyReport();
        }
        return;
    }
    // Replaces the range of 1 to 1 from buildToolBar() and the tip that was declared with it.
    currentPage_->setMaximum(state_.IMAGECOUNT);
    currentPage_->setToolTip(QStringLiteral("Enter a page number from 1 to ") +
                             QString::number(state_.IMAGECOUNT));
}

void ReportPreview::showEmptyReport() {
    // Nothing to page through, zoom, print or save: only Exit is left.
    for (QAction* action : menuItems_) {
        // Enables an action only if it is ?EXIT, so an action added to the menus later is covered
        // as well.
        action->setEnabled(action->objectName() == QLatin1String("?EXIT"));
    }
    for (QStringView label : {u"?PRINTBUTTON", u"?ZOOMBUTTON", u"?PDFBUTTON"}) {
        toolBar_->widget(label)->setEnabled(false);
    }
    // Exists only for an empty report; CHANGEDISPLAY() sizes it and uses it in no other case.
    emptyNote_ = new QLabel(QStringLiteral("The chosen page range holds no pages of this report."),
                            pageArea_);
    emptyNote_->setObjectName(QStringLiteral("EMPTYNOTE"));
    emptyNote_->setAlignment(Qt::AlignCenter);
    QPalette white = emptyNote_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    emptyNote_->setPalette(white);
}

// Searches by object name and gives null for an unknown label. Several callers use the result
// unchecked, so their labels must match buildMenus() and kZoomItems.
QAction* ReportPreview::menuItem(QStringView label) const {
    for (QAction* action : menuItems_) {
        if (action->objectName() == label) {
            return action;
        }
    }
    return nullptr;
}

QString ReportPreview::statusText(int zone) const {
    switch (zone) {
    case 1:
        // Zone 1 is the temporary message, so it is empty when no tip or save result is showing.
        return statusBar_->currentMessage();
    case 2:
        return pageZone_->text();
    case 3:
        return zoomZone_->text();
    default:
        return {};
    }
}

ThumbnailPicture* ReportPreview::thumbnail(std::int32_t slot) const {
    // Slots count from 1 while the array counts from 0, and a number outside it gives null.
    if (slot < 1 || slot > kMaxSlots) {
        return nullptr;
    }
    return slots_[static_cast<std::size_t>(slot - 1)].picture;
}

QWidget* ReportPreview::pageArea() const {
    return pageArea_;
}

QSize ReportPreview::areaUnits() const {
    // The page area lies below the tool bar, but sizeThumbnails() expects a height with the bar
    // included and subtracts it again. An area 200 units high is passed as 218.
    return QSize(units().unitsX(pageArea_->width()),
                 units().unitsY(pageArea_->height()) + PreviewState::kToolBarHeight);
}

// Brings the widgets into line with the state and is called after each change to it. Calling it
// again without a change is harmless: existing slots or an existing zoom view are kept and only
// placed and filled anew.
void ReportPreview::CHANGEDISPLAY() {
    // An empty report has no slots or zoom view; only the note and the status texts are kept up to
    // date.
    if (state_.IMAGECOUNT == 0) {
        emptyNote_->setGeometry(pageArea_->rect());
        pageZone_->setText(QStringLiteral("No pages"));
        zoomZone_->setText(state_.zoomText());
        return;
    }
    if (state_.thumbnailMode()) {
        if (state_.ZOOMPRESENT != 0) {
            DESTROYZOOMCONTROL();
        }
        // Slots are made anew only for a different grid. Plain paging reuses them and gives them
        // other pages.
        if (state_.gridChanged()) {
            DESTROYTHUMBNAILS();
            CREATETHUMBNAILS();
            // Must come before the two calls below, which loop over the slot count recorded here.
            state_.gridCreated();
        }
        POSITIONTHUMBNAILS();
        FILLTHUMBNAILS();
        zoomZone_->setText(state_.zoomText());
    } else {
        if (state_.THUMBNAILSPRESENT != 0) {
            DESTROYTHUMBNAILS();
        }
        // Forgets the grid, so that leaving the zoom view makes the slots anew even if the
        // requested grid is the same.
        state_.gridDestroyed();
        if (state_.ZOOMPRESENT == 0) {
            CREATEZOOMCONTROL();
        }
        FILLZOOMCONTROL();
    }
    // Comes last, when the state has settled, so the controls show the final page, grid and mode.
    redisplayControls();
}

void ReportPreview::CREATETHUMBNAILS() {
    // Must not exceed the length of slots_. The spin box ranges and the clamps in changeDisplay()
    // hold each factor to 1 through kMaxGrid.
    const std::int32_t count = state_.PAGESACROSS * state_.PAGESDOWN;
    const QCursor magnifier = magnifierCursor(this);
    for (std::int32_t k = 1; k <= count; ++k) {
        Slot& slot = slots_[static_cast<std::size_t>(k - 1)];
        // Box and picture are siblings with the same place. The box is made first so that the
        // picture lies above it and receives the clicks; the picture leaves one pixel free for the
        // outline.
        auto* box = new QFrame(pageArea_);
        box->setObjectName(QStringLiteral("THUMBNAILBOX%1").arg(k));
        box->setProperty("fieldNumber", kFirstBoxNumber + k);
        box->setFrameStyle(QFrame::Box | QFrame::Plain);
        box->setLineWidth(1);
        box->setAutoFillBackground(true);
        QPalette colours = box->palette();
        colours.setColor(QPalette::Window, Qt::white);
        colours.setColor(QPalette::WindowText, Qt::black);
        box->setPalette(colours);
        auto* picture = new ThumbnailPicture(pages_, k, pageArea_);
        picture->setObjectName(QStringLiteral("THUMBNAIL%1").arg(k));
        picture->setProperty("fieldNumber", kFirstPictureNumber + k);
        picture->setCursor(magnifier);
        picture->setToolTip(QStringLiteral("Click to see this page at page width"));
        connect(picture, &ThumbnailPicture::clicked, this, [this](std::int32_t clicked) {
            // The state turns the slot into a page and selects page width; the display call then
            // removes the grid, including the picture that was clicked.
            state_.clickThumbnail(clicked);
            CHANGEDISPLAY();
        });
        slot.box = box;
        slot.picture = picture;
    }
}

void ReportPreview::POSITIONTHUMBNAILS() {
    const QSize area = areaUnits();
    // Sets the common thumbnail size that slotPlace() uses below, so it must come before the loop.
    state_.sizeThumbnails(area.width(), area.height());
    for (std::int32_t k = 1; k <= state_.THUMBNAILSPRESENT; ++k) {
        const Slot& slot = slots_[static_cast<std::size_t>(k - 1)];
        // Converts from dialog units to the pixels that widget geometry needs.
        const QRect place = units().rect(state_.slotPlace(k));
        slot.box->setGeometry(place);
        slot.picture->setGeometry(place);
    }
}

void ReportPreview::FILLTHUMBNAILS() {
    for (std::int32_t k = 1; k <= state_.THUMBNAILSPRESENT; ++k) {
        const Slot& slot = slots_[static_cast<std::size_t>(k - 1)];
        const std::int32_t page = state_.pageOfSlot(k);
        // Slots past the last page stay hidden: with 10 pages and 4 slots from page 9, slots 3 and
        // 4 have nothing to show.
        const bool shown = page <= state_.IMAGECOUNT;
        if (shown) {
            slot.picture->setPage(page);
        }
        // New widgets stay hidden until this call, because children added to a window already on
        // screen are not shown by themselves.
        slot.box->setVisible(shown);
        slot.picture->setVisible(shown);
    }
    // With a single page the View menu stays disabled as setUpPageLimits() left it.
    if (state_.IMAGECOUNT > 1) {
        menuItem(u"?PREVIOUS")->setEnabled(state_.previousEnabled());
        menuItem(u"?NEXT")->setEnabled(state_.nextEnabled());
    }
    pageZone_->setText(state_.pageText());
}

void ReportPreview::DESTROYTHUMBNAILS() {
    // Later: the click that leads here comes from one of these pictures.
    for (Slot& slot : slots_) {
        for (QWidget* widget : {slot.box, static_cast<QWidget*>(slot.picture)}) {
            if (widget != nullptr) {
                // Hidden at once because the deletion waits for the event loop, and the old grid
                // would otherwise remain on screen with the new display.
                widget->hide();
                widget->deleteLater();
            }
        }
        // Clears the pointers now, so nothing reaches a widget that is waiting to be deleted.
        slot = Slot{};
    }
    // With a count of 0 CHANGEDISPLAY() does not destroy the grid twice, and the loops over slots
    // do nothing.
    state_.THUMBNAILSPRESENT = 0;
}

void ReportPreview::CREATEZOOMCONTROL() {
    zoomView_ = new ZoomView(pages_, pageArea_);
    zoomView_->setObjectName(QStringLiteral("ZOOMVIEW"));
    zoomView_->setProperty("fieldNumber", kZoomViewNumber);
    zoomView_->setGeometry(pageArea_->rect());
    zoomView_->pageWidget()->setCursor(magnifierCursor(this));
    // The space around a small page takes clicks too, so it gets the same pointer.
    zoomView_->viewport()->setCursor(magnifierCursor(this));
    zoomView_->setToolTip(QStringLiteral("Click to go back to the thumbnails"));
    // Runs inside the view's own event filter, which is why DESTROYZOOMCONTROL() must not delete
    // the view on the spot.
    connect(zoomView_, &ZoomView::clicked, this, [this] {
        state_.clickZoomView();
        CHANGEDISPLAY();
    });
    // Needed because the view is usually made while the window is already open.
    zoomView_->show();
    state_.ZOOMPRESENT = 1;
}

// Fits the existing zoom view to the area and shows the current page at the size of the chosen
// mode. CREATEZOOMCONTROL() must have run before.
void ReportPreview::FILLZOOMCONTROL() {
    zoomView_->setGeometry(pageArea_->rect());
    // At page width the page is made to fit sideways, so a horizontal bar would only take height
    // from it.
    zoomView_->setHorizontalScrollBarPolicy(state_.horizontalScrolling() ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
    // At page width the page fills the view beside its vertical scroll bar when it needs one.
    double available = zoomView_->width();
    // A page of 800 by 1000 in a view of 1200 by 700 would be 1500 high, so the vertical bar's
    // width is taken off. With a bar of 16 this leaves 1184, a factor of 1.48.
    if (naturalPixels_.height() * available / naturalPixels_.width() > zoomView_->height()) {
        available -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, zoomView_);
    }
    const double modifier = state_.CONFIGUREZOOMRATIO(available, naturalPixels_.width());
    // Rounded down so that the page does not come out a pixel wider than the room worked out
    // above.
    const QSize size(static_cast<int>(std::floor(naturalPixels_.width() * modifier)),
                     static_cast<int>(std::floor(naturalPixels_.height() * modifier)));
    zoomView_->showPage(state_.CURRENTPAGE, size);
    pageZone_->setText(QStringLiteral("Page ") + QString::number(state_.CURRENTPAGE) +
                       QStringLiteral(" of ") + QString::number(state_.IMAGECOUNT));
    zoomZone_->setText(state_.zoomText());
}

void ReportPreview::DESTROYZOOMCONTROL() {
    // The pointer is cleared at once while the view itself is deleted later, after the click that
    // may have led here is finished.
    if (zoomView_ != nullptr) {
        zoomView_->hide();
        zoomView_->deleteLater();
        zoomView_ = nullptr;
    }
    state_.ZOOMPRESENT = 0;
}

void ReportPreview::redisplayControls() {
    // setValue() emits valueChanged. Without this flag the page box would start another display
    // pass, and a changed grid count would switch the zoom view back to thumbnails.
    updatingControls_ = true;
    const ZoomMode mode = state_.mode();
    for (const ZoomItem& item : kZoomItems) {
        // Sets every mark from the state, so choosing the checked item again cannot leave the menu
        // without a mark.
        menuItem(QString::fromUtf8(item.label))->setChecked(item.mode == mode);
    }
    currentPage_->setValue(state_.CURRENTPAGE);
    pagesAcross_->setValue(state_.PAGESACROSS);
    pagesDown_->setValue(state_.PAGESDOWN);
    updatingControls_ = false;
}

void ReportPreview::chooseMode(ZoomMode mode) {
    state_.setMode(mode);
    CHANGEDISPLAY();
}

void ReportPreview::print() {
    // Nothing is printed here: the answer is recorded and the window closes. Leaving by Exit keeps
    // the 0 that open() stored.
    state_.RETURNVALUE = 1;
    accept();
}

void ReportPreview::exitPreview() {
    reject();
}

void ReportPreview::jump() {
    // goToPage() holds whatever the dialog returns within the report. The display mode is kept, so
    // in the zoom view the chosen page appears enlarged.
    state_.goToPage(PREVIEW::JUMPTOPAGE(this, state_.CURRENTPAGE, state_.IMAGECOUNT));
    CHANGEDISPLAY();
}

void ReportPreview::changeDisplay() {
    PREVIEW::SELECTDISPLAY(this, state_.PAGESACROSS, state_.PAGESDOWN);
    // Clamped after the dialog because the counts serve as divisors and decide how many slots are
    // filled. The mode is not changed, so from the zoom view a new grid appears once the
    // thumbnails return.
    state_.PAGESACROSS = std::clamp(state_.PAGESACROSS, 1, PreviewState::kMaxGrid);
    state_.PAGESDOWN = std::clamp(state_.PAGESDOWN, 1, PreviewState::kMaxGrid);
    CHANGEDISPLAY();
}

void ReportPreview::zoomPopup() {
    const int chosen = showPopupMenu(this, zoomMenuText(state_.mode()), QCursor::pos());
    ZoomMode mode = ZoomMode::NoZoom;
    // When the choice stands for no mode, nothing changes and the initial value above is not used.
    if (zoomModeOfItem(chosen, &mode)) {
        chooseMode(mode);
    }
}

void ReportPreview::savePdf() {
    const QString message = savePreviewAsPdf(this, pages_.list());
    // Empty after a cancel or after a failure that was already shown in a message box. A success
    // message stays for ten seconds.
    if (!message.isEmpty()) {
        statusBar_->showMessage(message, 10000);
    }
}

bool ReportPreview::event(QEvent* event) {
    // Menu items send their status text as this event, and a dialog has no status bar of its own
    // to show it. An empty tip clears the previous one.
    if (event->type() == QEvent::StatusTip) {
        statusBar_->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

std::int32_t REPORTPREVIEW(const PrintPreviewQueue& PRINTPREVIEWQUEUE, QWidget* parent) {
    ReportPreview preview(PRINTPREVIEWQUEUE, parent);
    // Set before exec() shows the window, so it opens maximised; the size from the constructor
    // serves when it is restored.
    preview.setWindowState(Qt::WindowMaximized);
    // Blocks until the window closes, so the response read next is final. It is both stored in
    // GLOBALRESPONSE and returned.
    preview.exec();
    GLOBALRESPONSE = preview.response();
    return GLOBALRESPONSE;
}

} // namespace shv::reports
