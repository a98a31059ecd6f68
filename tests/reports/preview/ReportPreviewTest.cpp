// The preview window driven as a user drives it: menus, tool bar, keys and clicks.
#include "reports/preview/ReportPreview.h"

#include "platform/FileDialogs.h"
#include "platform/RecordingMessagePresenter.h"
#include "reports/preview/PreviewDialogs.h"
#include "reports/preview/PreviewViews.h"
#include "tests/reports/preview/StoredTestPages.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace shv::reports {
namespace {

using testing::StoredTestPages;

// Answers the preview's dialogs and pop-up menu at once and remembers what it was asked.
class AnsweringPresenter : public PreviewPresenter {
public:
    // The answers a test sets before it triggers a dialog. As they stand they choose page 1, a
    // grid of one by one and no menu item.
    std::int32_t jumpTo = 1;
    std::int32_t across = 1;
    std::int32_t down = 1;
    int menuItem = 0;
    QString menuText;
    // What the window passed to the jump dialog, kept so that a test can check it.
    std::int32_t askedCurrent = 0;
    std::int32_t askedTotal = 0;

    std::int32_t jumpToPage(QWidget*, std::int32_t current, std::int32_t total) override {
        askedCurrent = current;
        askedTotal = total;
        return jumpTo;
    }
    // There is no answer for a cancelled dialog here: both values are overwritten each time.
    void selectDisplay(QWidget*, std::int32_t& pagesAcross, std::int32_t& pagesDown) override {
        pagesAcross = across;
        pagesDown = down;
    }
    // Returns a number counted from 1 without the separator, or 0 for a menu closed without a
    // choice.
    int popupMenu(QWidget*, const QString& text, QPoint) override {
        menuText = text;
        return menuItem;
    }
};

// Opens a preview over stored pages and offers helpers to work its controls. The members are
// public because the lambdas in PrintAndExitResponses reach them through a reference to this
// class.
class ReportPreviewTest : public ::testing::Test {
public:
    // The presenter is shared by the whole program, so the former one is kept for TearDown to put
    // back.
    void SetUp() override { previous_ = setPreviewPresenter(&presenter_); }
    void TearDown() override {
        setPreviewPresenter(previous_);
        // The preview reads from the queue that the stored pages own, so it has to go before them.
        preview_.reset();
        pages_.reset();
    }

    // Opens a new window over a report of the given length. The returned reference holds until the
    // next call, which destroys the window.
    ReportPreview& open(std::int32_t pageCount) {
        // A window from an earlier call must go first, because emplace destroys the pages it reads
        // from.
        preview_.reset();
        pages_.emplace(pageCount);
        preview_ = std::make_unique<ReportPreview>(pages_->queue());
        // A fixed size, so that the layout does not depend on a default.
        preview_->resize(900, 700);
        preview_->show();
        preview_->activateWindow();
        // The keys sent by the tests need an active window, because focus inside an inactive one
        // does not take effect.
        EXPECT_TRUE(QTest::qWaitForWindowActive(preview_.get()));
        return *preview_;
    }

    // Finds a control by its object name. The result is null when no child has that name and type.
    template <class T> T* control(const char* label) {
        return preview_->findChild<T*>(QString::fromUtf8(label));
    }
    QSpinBox* spin(const char* label) { return control<QSpinBox>(label); }
    // Triggering a disabled action does nothing, so the state is checked first to make such a case
    // fail visibly. A failed assertion leaves only this helper, and the calling test goes on.
    void trigger(const char* label) {
        QAction* item = preview_->menuItem(QString::fromUtf8(label));
        ASSERT_NE(item, nullptr) << label;
        ASSERT_TRUE(item->isEnabled()) << label;
        item->trigger();
    }
    // Types a value into a spin box and accepts it with Enter.
    void type(const char* label, const char* text) {
        QSpinBox* box = spin(label);
        box->setFocus();
        box->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(text));
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The key goes to the window itself and not to the control that has the focus.
    void press(Qt::Key key) { QTest::keyClick(preview_.get(), key); }
    // Paints the window until every page in view is drawn (new pages fill in over a few turns
    // of the event loop).
    void paintAll() {
        // No count can be -1, so the loop runs at least once. It ends after a turn in which no
        // page was drawn.
        std::int64_t before = -1;
        while (before != preview_->pages().drawings()) {
            before = preview_->pages().drawings();
            // The first grab paints at once, the event loop then handles updates that were put
            // off, and the second grab paints what those brought.
            preview_->grab();
            QCoreApplication::processEvents();
            preview_->grab();
        }
    }
    // Pages shown by the visible thumbnails, slot by slot.
    std::vector<std::int32_t> shownPages() {
        std::vector<std::int32_t> shown;
        // Slots are numbered from 1. A zoomed preview has none, so the result is then empty, and
        // slots past the last page are hidden and left out.
        for (std::int32_t k = 1; k <= preview_->state().THUMBNAILSPRESENT; ++k) {
            ThumbnailPicture* picture = preview_->thumbnail(k);
            if (picture != nullptr && picture->isVisible()) {
                shown.push_back(picture->page());
            }
        }
        return shown;
    }

    AnsweringPresenter presenter_;
    PreviewPresenter* previous_ = nullptr;
    std::optional<StoredTestPages> pages_;
    std::unique_ptr<ReportPreview> preview_;
};

TEST_F(ReportPreviewTest, OpensAsOneThumbnailOfPageOne) {
    ReportPreview& preview = open(5);
    EXPECT_EQ(preview.windowTitle(), "Report Preview");
    EXPECT_EQ(shownPages(), std::vector<std::int32_t>{1});
    EXPECT_EQ(preview.statusText(2), "Page 1 of 5");
    EXPECT_EQ(preview.statusText(3), "No Zoom");
    EXPECT_EQ(spin("?CURRENTPAGE")->maximum(), 5);
    EXPECT_EQ(spin("?CURRENTPAGE")->toolTip(), "Enter a page number from 1 to 5");
    EXPECT_TRUE(preview.menuItem(u"?ZOOMNOZOOM")->isChecked());
    EXPECT_FALSE(preview.menuItem(u"?PREVIOUS")->isEnabled());
    EXPECT_TRUE(preview.menuItem(u"?NEXT")->isEnabled());
    EXPECT_EQ(preview.zoomView(), nullptr);
    // The single thumbnail keeps the page's proportions and sits below the tool bar's gap.
    const QRect slot = preview.thumbnail(1)->geometry();
    // The slot has whole pixel sizes, so its ratio can only come close to that of the page.
    EXPECT_NEAR(double(slot.height()) / slot.width(), 11.0 / 8.5, 0.05);
    EXPECT_EQ(preview.thumbnail(1)->property("fieldNumber").toInt(), 204);
}

TEST_F(ReportPreviewTest, OnePageReportHasNothingToPageThrough) {
    ReportPreview& preview = open(1);
    EXPECT_FALSE(preview.viewMenu()->isEnabled());
    for (const char* label : {"?CURRENTPAGE", "?PAGESACROSS", "?PAGESDOWN"}) {
        EXPECT_FALSE(spin(label)->isEnabled()) << label;
    }
    // With a single page both keys must leave the preview where it is.
    press(Qt::Key_PageDown);
    press(Qt::Key_PageUp);
    EXPECT_EQ(preview.state().CURRENTPAGE, 1);
    EXPECT_EQ(preview.statusText(2), "Page 1 of 1");
}

TEST_F(ReportPreviewTest, TenPagesAtTwoByTwo) {
    ReportPreview& preview = open(10);
    // Each entry rebuilds the grid, so it is one row of two before it becomes two by two.
    type("?PAGESACROSS", "2");
    type("?PAGESDOWN", "2");
    EXPECT_EQ(shownPages(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(preview.statusText(2), "Pages 1-4 of 10");

    trigger("?NEXT");
    EXPECT_EQ(shownPages(), (std::vector<std::int32_t>{5, 6, 7, 8}));
    // The key does the same as the menu item used just before.
    press(Qt::Key_PageDown);
    EXPECT_EQ(shownPages(), (std::vector<std::int32_t>{9, 10}));
    // Slot 3 would show page 11 of 10. Its picture still exists but is hidden, as is the box of
    // slot 4.
    EXPECT_FALSE(preview.thumbnail(3)->isVisible());
    EXPECT_FALSE(preview.findChild<QWidget*>("THUMBNAILBOX4")->isVisible());
    EXPECT_FALSE(preview.menuItem(u"?NEXT")->isEnabled());
    EXPECT_EQ(preview.statusText(2), "Pages 9-10 of 10");
    // The spin box follows the paging although nothing was typed into it.
    EXPECT_EQ(spin("?CURRENTPAGE")->value(), 9);

    trigger("?PREVIOUS");
    EXPECT_EQ(preview.state().CURRENTPAGE, 5);
    EXPECT_TRUE(preview.menuItem(u"?NEXT")->isEnabled());

    // From page 3 (after a jump) Previous goes to page 1.
    presenter_.jumpTo = 3;
    trigger("?JUMP");
    // The dialog is asked with the page current before the jump, which is 5 after the step back
    // from 9.
    EXPECT_EQ(presenter_.askedCurrent, 5);
    EXPECT_EQ(presenter_.askedTotal, 10);
    EXPECT_EQ(shownPages(), (std::vector<std::int32_t>{3, 4, 5, 6}));
    // Four pages back from 3 would lie before the report, so the grid starts at page 1 again.
    press(Qt::Key_PageUp);
    EXPECT_EQ(shownPages(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_FALSE(preview.menuItem(u"?PREVIOUS")->isEnabled());
}

TEST_F(ReportPreviewTest, ClickingAThumbnailEnlargesItAndAClickOnThePageGoesBack) {
    ReportPreview& preview = open(10);
    type("?PAGESACROSS", "2");
    type("?PAGESDOWN", "2");
    trigger("?NEXT"); // pages 5-8
    // With pages 5 to 8 in view the third slot holds page 7.
    QTest::mouseClick(preview.thumbnail(3), Qt::LeftButton);
    // Lets the event loop finish what the click may have left for it, before the views are
    // examined.
    QCoreApplication::processEvents();
    ASSERT_NE(preview.zoomView(), nullptr);
    EXPECT_EQ(preview.state().CURRENTPAGE, 7);
    EXPECT_EQ(preview.state().mode(), ZoomMode::PageWidth);
    // Zooming removes the thumbnails altogether, so the first slot is gone and not just hidden.
    EXPECT_EQ(preview.state().THUMBNAILSPRESENT, 0);
    EXPECT_EQ(preview.thumbnail(1), nullptr);
    EXPECT_EQ(preview.zoomView()->pageWidget()->page(), 7);
    EXPECT_EQ(preview.statusText(2), "Page 7 of 10");
    EXPECT_EQ(preview.statusText(3), "Zoom (Page Width)");
    EXPECT_TRUE(preview.menuItem(u"?ZOOMPAGEWIDTH")->isChecked());
    // Page width: the page spans the view beside its scroll bar, nothing to scroll sideways.
    ZoomView* view = preview.zoomView();
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_LE(view->pageWidget()->width(), view->viewport()->width());
    // Up to two pixels may be missing from the full width, but the page must not be wider than the
    // view.
    EXPECT_GE(view->pageWidget()->width(), view->viewport()->width() - 2);

    QTest::mouseClick(view->pageWidget(), Qt::LeftButton, {}, QPoint(40, 40));
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.zoomView(), nullptr);
    EXPECT_EQ(preview.state().mode(), ZoomMode::NoZoom);
    // The grid is still two by two but now starts at the enlarged page 7, not at page 5 where it
    // stood before the click.
    EXPECT_EQ(shownPages(), (std::vector<std::int32_t>{7, 8, 9, 10}));
    EXPECT_EQ(preview.statusText(3), "No Zoom");
}

TEST_F(ReportPreviewTest, ResizingRescalesThePageOrTheThumbnails) {
    ReportPreview& preview = open(4);
    const int thumbnailWidth = preview.thumbnail(1)->width();
    // Both directions grow, since either of them may be the one that limits a thumbnail.
    preview.resize(1200, 1000);
    QCoreApplication::processEvents();
    EXPECT_GT(preview.thumbnail(1)->width(), thumbnailWidth);

    trigger("?ZOOMPAGEWIDTH");
    const int wide = preview.zoomView()->pageWidget()->width();
    // Only the width changes here, and in page width mode the page has to follow it.
    preview.resize(800, 1000);
    QCoreApplication::processEvents();
    const int narrow = preview.zoomView()->pageWidget()->width();
    EXPECT_LT(narrow, wide);
    EXPECT_LE(narrow, preview.zoomView()->viewport()->width());
}

TEST_F(ReportPreviewTest, FixedZoomsShowThePageAtThatScale) {
    ReportPreview& preview = open(3);
    trigger("?ZOOM100");
    // The size at 100% is the measure for the other zooms below.
    const QSize natural = preview.zoomView()->pageWidget()->size();
    // 8.5 x 11 inches at the screen's inch.
    EXPECT_NEAR(natural.width(), 8.5 * preview.logicalDpiX(), 1.0);
    EXPECT_NEAR(natural.height(), 11.0 * preview.logicalDpiY(), 1.0);
    struct Case {
        const char* item;
        double scale;
        const char* text;
    };
    for (const Case& c :
         {Case{"?ZOOM50", 0.5, "Zoom (50%)"}, Case{"?ZOOM75", 0.75, "Zoom (75%)"},
          Case{"?ZOOM200", 2.0, "Zoom (200%)"}, Case{"?ZOOM300", 3.0, "Zoom (300%)"}}) {
        trigger(c.item);
        // The 100% width is already a whole number of pixels, and its rounding error grows with
        // the zoom. The tolerance grows along with it, from 1.5 pixels at 50% to 4 at 300%.
        EXPECT_NEAR(preview.zoomView()->pageWidget()->width(), natural.width() * c.scale,
                    c.scale + 1)
            << c.item;
        EXPECT_EQ(preview.statusText(3), c.text);
        EXPECT_EQ(preview.zoomView()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_TRUE(preview.menuItem(QString::fromUtf8(c.item))->isChecked());
    }
    // Zoomed, Next and Previous step one page.
    press(Qt::Key_PageDown);
    EXPECT_EQ(preview.zoomView()->pageWidget()->page(), 2);
    trigger("?NEXT");
    // The first Next leads from page 2 to 3, and the second has to stay on that last page.
    trigger("?NEXT");
    EXPECT_EQ(preview.state().CURRENTPAGE, 3);
}

TEST_F(ReportPreviewTest, ZoomButtonOffersThePopUpMenu) {
    ReportPreview& preview = open(3);
    presenter_.menuItem = 7; // 300%
    QTest::mouseClick(control<QAbstractButton>("?ZOOMBUTTON"), Qt::LeftButton);
    // The text was made before the choice took effect, so it still marks No Zoom.
    EXPECT_EQ(presenter_.menuText, "+No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|-300%");
    EXPECT_EQ(preview.state().mode(), ZoomMode::Percent300);

    presenter_.menuItem = 0; // closed without a choice
    // Opened again, the menu marks 300%, and closing it without a choice keeps that mode.
    QTest::mouseClick(control<QAbstractButton>("?ZOOMBUTTON"), Qt::LeftButton);
    EXPECT_EQ(presenter_.menuText, "-No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|+300%");
    EXPECT_EQ(preview.state().mode(), ZoomMode::Percent300);

    // Item 1 is No Zoom, which ends the zoomed view and brings the thumbnails back.
    presenter_.menuItem = 1;
    QTest::mouseClick(control<QAbstractButton>("?ZOOMBUTTON"), Qt::LeftButton);
    EXPECT_EQ(preview.state().mode(), ZoomMode::NoZoom);
    EXPECT_NE(preview.thumbnail(1), nullptr);
}

TEST_F(ReportPreviewTest, SpinBoxesClampTypedValues) {
    ReportPreview& preview = open(12);
    type("?PAGESACROSS", "0");
    EXPECT_EQ(spin("?PAGESACROSS")->value(), 1);
    EXPECT_EQ(preview.state().PAGESACROSS, 1);
    // A grid has at most ten pages in either direction, so 11 becomes 10. With one row that makes
    // ten slots.
    type("?PAGESACROSS", "11");
    EXPECT_EQ(spin("?PAGESACROSS")->value(), 10);
    EXPECT_EQ(preview.state().PAGESACROSS, 10);
    EXPECT_EQ(preview.state().THUMBNAILSPRESENT, 10);
    type("?PAGESDOWN", "99");
    EXPECT_EQ(preview.state().PAGESDOWN, 10);
    EXPECT_EQ(preview.state().THUMBNAILSPRESENT, 100);
    // All 100 slots exist, but only the 12 that have a page are visible.
    EXPECT_EQ(shownPages().size(), 12u);

    // The page number is held within the report: 40 becomes 12, and the 0 typed below becomes 1.
    type("?CURRENTPAGE", "40");
    EXPECT_EQ(spin("?CURRENTPAGE")->value(), 12);
    EXPECT_EQ(preview.state().CURRENTPAGE, 12);
    type("?CURRENTPAGE", "0");
    EXPECT_EQ(preview.state().CURRENTPAGE, 1);
}

TEST_F(ReportPreviewTest, GridSpinBoxesReturnToThumbnails) {
    ReportPreview& preview = open(8);
    trigger("?ZOOM200");
    ASSERT_NE(preview.zoomView(), nullptr);
    // A new grid size typed into the tool bar ends the zoom, unlike the display dialog in
    // ChangeDisplayKeepsTheMode. Three across and one down show pages 1 to 3.
    type("?PAGESACROSS", "3");
    EXPECT_EQ(preview.state().mode(), ZoomMode::NoZoom);
    EXPECT_EQ(preview.zoomView(), nullptr);
    EXPECT_EQ(shownPages(), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(ReportPreviewTest, ChangeDisplayKeepsTheMode) {
    ReportPreview& preview = open(20);
    trigger("?ZOOM75");
    // These are the values the presenter will write as the dialog's answer.
    presenter_.across = 3;
    presenter_.down = 2;
    trigger("?CHANGEDISPLAY");
    EXPECT_EQ(preview.state().mode(), ZoomMode::Percent75);
    // The spin boxes take over the new grid at once, although no thumbnails are in view.
    EXPECT_EQ(spin("?PAGESACROSS")->value(), 3);
    trigger("?ZOOMNOZOOM");
    // The grid chosen while zoomed is used when the thumbnails return, three by two for six pages.
    EXPECT_EQ(shownPages(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(preview.statusText(2), "Pages 1-6 of 20");
}

TEST_F(ReportPreviewTest, PrintAndExitResponses) {
    struct Case {
        const char* name;
        // Takes the fixture and not a window, because the window for each case is opened only
        // later, in the loop.
        std::function<void(ReportPreviewTest&)> act;
        std::int32_t response;
    };
    const Case cases[] = {
        {"Print menu", [](ReportPreviewTest& t) { t.trigger("?PRINT"); }, 1},
        {"Print button",
         [](ReportPreviewTest& t) {
             QTest::mouseClick(t.control<QAbstractButton>("?PRINTBUTTON"), Qt::LeftButton);
         },
         1},
        {"Exit menu", [](ReportPreviewTest& t) { t.trigger("?EXIT"); }, 2},
        {"Exit button",
         [](ReportPreviewTest& t) {
             QTest::mouseClick(t.control<QAbstractButton>("?EXITBUTTON"), Qt::LeftButton);
         },
         2},
        {"close box", [](ReportPreviewTest& t) { t.preview_->close(); }, 2},
        {"Escape", [](ReportPreviewTest& t) { t.press(Qt::Key_Escape); }, 2},
    };
    for (const Case& c : cases) {
        // Each action closes the window, so each case needs a new one.
        ReportPreview& preview = open(3);
        c.act(*this);
        EXPECT_FALSE(preview.isVisible()) << c.name;
        // The closed window is hidden but still exists, so its response can be read. It is 1 for
        // printing and 2 for leaving by any of the other ways listed.
        EXPECT_EQ(preview.response(), c.response) << c.name;
    }
}

TEST_F(ReportPreviewTest, MenuItemsShowTheirStatusMessageInZoneOne) {
    ReportPreview& preview = open(3);
    // Sends the item's status tip to the menu bar, as resting the mouse on the item would. The
    // window has to pass it on to the first zone of its status bar.
    preview.menuItem(u"?JUMP")->showStatusText(preview.findChild<QMenuBar*>());
    EXPECT_EQ(preview.statusText(1), "Jump to a specific page of the report");
}

TEST_F(ReportPreviewTest, PagesAreDrawnOnlyWhenShownAndOnlyOnce) {
    ReportPreview& preview = open(120);
    paintAll();
    EXPECT_EQ(preview.pages().drawings(), 1); // one thumbnail of page 1
    // The two entries pass through a grid of three by one. The expected total leaves no room for
    // pages drawn at that passing size.
    type("?PAGESACROSS", "3");
    type("?PAGESDOWN", "2");
    paintAll();
    // Pages 2-6 are new; page 1 again at the new size.
    EXPECT_EQ(preview.pages().drawings(), 1 + 6);
    paintAll(); // painted again from the cache
    EXPECT_EQ(preview.pages().drawings(), 1 + 6);
    press(Qt::Key_PageDown);
    paintAll();
    EXPECT_EQ(preview.pages().drawings(), 1 + 6 + 6); // pages 7-12
    // Going back shows pages 1 to 6 at the size they were drawn in, so the count must stay at 13.
    press(Qt::Key_PageUp);
    paintAll();
    EXPECT_EQ(preview.pages().drawings(), 1 + 6 + 6); // pages 1-6 from the cache
    EXPECT_EQ(preview.statusText(2), "Pages 1-6 of 120");
}

TEST_F(ReportPreviewTest, ManyNewThumbnailsFillInOverSeveralTurns) {
    ReportPreview& preview = open(150);
    paintAll();
    type("?PAGESACROSS", "10");
    type("?PAGESDOWN", "10");
    // Taken after the entries and before the next paint, so that the difference counts only what
    // the painting below draws.
    const std::int64_t before = preview.pages().drawings();
    // However long drawing takes, one paint draws at least one page and at most those in
    // view; the rest follow in later turns until all 100 are there.
    preview.grab();
    const std::int64_t firstTurn = preview.pages().drawings() - before;
    // At least one page for each paint guarantees progress, on which the loop in paintAll relies
    // to reach the end.
    EXPECT_GE(firstTurn, 1);
    EXPECT_LE(firstTurn, 100);
    paintAll();
    // Page 1 was drawn before, but at the size of a single thumbnail, so it counts again and the
    // sum is 100 and not 99.
    EXPECT_EQ(preview.pages().drawings() - before, 100);
    for (std::int32_t k = 1; k <= 100; ++k) {
        // Filling in over several turns must not mix up the slots: each one holds the page of its
        // own number.
        ASSERT_EQ(preview.thumbnail(k)->page(), k);
    }
}

TEST_F(ReportPreviewTest, ThumbnailsShowThePages) {
    ReportPreview& preview = open(2);
    const QImage picture = preview.thumbnail(1)->grab().toImage();
    // White paper with black print on it.
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Counts pixels whose grey value is below 100 of 255, which leaves out the paper and
            // light edges.
            dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 50);
    // A point in the middle near the lower edge has to be plain white paper. The alpha bits are
    // set on the read value so that only the colour is compared.
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() - 4) | 0xff000000u, 0xffffffffu);
}

TEST_F(ReportPreviewTest, SaveAsPdfWritesEveryPageAndStaysOpen) {
    ReportPreview& preview = open(3);
    // Creating this object is all the test does to have the window's file dialogs answered by it.
    platform::RecordingFileDialogPresenter files;
    const QString path = pages_->folder() + QStringLiteral("/saved");
    files.answer(path); // typed without an extension
    QTest::mouseClick(control<QAbstractButton>("?PDFBUTTON"), Qt::LeftButton);
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].mode, platform::FileDialogRequest::Mode::Save);
    // The window is expected to add the extension that the answer lacks.
    QFile pdf(path + ".pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(preview.statusText(1).startsWith("Saved as "))
        << preview.statusText(1).toStdString();
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // The number of pages is checked only where pdfinfo is installed. The rest of the test does
    // not need it.
    if (!pdfinfo.isEmpty()) {
        QProcess info;
        info.start(pdfinfo, {pdf.fileName()});
        ASSERT_TRUE(info.waitForFinished(20000));
        // The word boundary keeps a number such as 30 from passing as 3.
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                        .contains(QRegularExpression("Pages: +3\\b")));
    }

    // Cancelled: nothing written, nothing said.
    trigger("?SAVEPDF");
    EXPECT_EQ(files.requests().size(), 2u);
    // The window is still open and nothing was printed, so the response is already the one for
    // leaving.
    EXPECT_EQ(preview.response(), 2);
}

TEST_F(ReportPreviewTest, SaveAsPdfToAnUnwritablePlaceSaysSo) {
    ReportPreview& preview = open(2);
    platform::RecordingFileDialogPresenter files;
    platform::RecordingMessagePresenter messages;
    // The folder in this path does not exist, so the file cannot be created.
    files.answer(pages_->folder() + QStringLiteral("/no such folder/report.pdf"));
    trigger("?SAVEPDF");
    // One failed save gives one message, and the window stays open so that the user can try again.
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().icon, platform::MessageIcon::Error);
    EXPECT_TRUE(messages.last().text.startsWith("The report could not be saved as a PDF file."));
    EXPECT_TRUE(preview.isVisible());
}

TEST_F(ReportPreviewTest, EmptyReportLeavesOnlyExit) {
    // A report without pages still opens a window, but with no slot in it and with printing and
    // zooming disabled.
    ReportPreview& preview = open(0);
    EXPECT_FALSE(preview.menuItem(u"?PRINT")->isEnabled());
    EXPECT_FALSE(control<QAbstractButton>("?PRINTBUTTON")->isEnabled());
    EXPECT_FALSE(control<QAbstractButton>("?ZOOMBUTTON")->isEnabled());
    EXPECT_EQ(preview.thumbnail(1), nullptr);
    EXPECT_EQ(preview.statusText(2), "No pages");
    // Paging in an empty report must do no harm. The window still has to answer to Exit
    // afterwards, and trigger also checks that this item is enabled.
    press(Qt::Key_PageDown);
    trigger("?EXIT");
    EXPECT_EQ(preview.response(), 2);
}

} // namespace
} // namespace shv::reports
