// The preview's paging, grid, zoom and status texts, without a window.
#include "reports/preview/PreviewState.h"

#include "reports/preview/PopupMenuText.h"

#include <gtest/gtest.h>

namespace shv::reports {
namespace {

// A preview over `pages` pages showing a grid of across x down thumbnails.
PreviewState thumbnails(std::int32_t pages, std::int32_t across, std::int32_t down) {
    PreviewState state;
    // The page of 200 x 260 units has the aspect 1.3 on which the expected sizes in
    // ThumbnailSizeKeepsThePageProportions rest.
    state.open(pages, 200, 260);
    // The grid is set after open, which starts with one page across and one down.
    state.PAGESACROSS = across;
    state.PAGESDOWN = down;
    // Stands for the moment when the window has made its slots, so it comes last, when the grid
    // has its final values.
    state.gridCreated();
    return state;
}

TEST(PreviewState, OpensOnPageOneAsOneThumbnail) {
    PreviewState state;
    state.open(7, 425, 550);
    EXPECT_EQ(state.IMAGECOUNT, 7);
    EXPECT_EQ(state.CURRENTPAGE, 1);
    EXPECT_EQ(state.PAGESACROSS, 1);
    EXPECT_EQ(state.PAGESDOWN, 1);
    EXPECT_TRUE(state.gridChanged()); // no slots exist yet
    EXPECT_EQ(state.mode(), ZoomMode::NoZoom);
    // The ratio is height over width, so an upright page gives more than 1.
    EXPECT_DOUBLE_EQ(state.IMAGEASPECTRATIO, 550.0 / 425.0);
}

TEST(PreviewState, TenPagesAtTwoByTwoPageThroughFourAtATime) {
    PreviewState state = thumbnails(10, 2, 2);
    EXPECT_EQ(state.pageText(), "Pages 1-4 of 10");
    EXPECT_FALSE(state.previousEnabled());
    EXPECT_TRUE(state.nextEnabled());

    state.GETNEXTPAGE();
    EXPECT_EQ(state.CURRENTPAGE, 5);
    EXPECT_EQ(state.pageText(), "Pages 5-8 of 10");

    state.GETNEXTPAGE();
    EXPECT_EQ(state.CURRENTPAGE, 9);
    EXPECT_EQ(state.pageText(), "Pages 9-10 of 10");
    EXPECT_FALSE(state.nextEnabled());
    // Slots count on from the current page without stopping at the last one. From page 9, slot 3
    // is page 11 and slot 4 is page 12, both above 10, and this is how an empty slot is
    // recognised.
    EXPECT_GT(state.pageOfSlot(3), state.IMAGECOUNT); // the two last slots stay empty
    EXPECT_GT(state.pageOfSlot(4), state.IMAGECOUNT);

    state.GETNEXTPAGE(); // nothing beyond the last page
    EXPECT_EQ(state.CURRENTPAGE, 9);

    state.GETPREVPAGE();
    EXPECT_EQ(state.CURRENTPAGE, 5);
    EXPECT_TRUE(state.previousEnabled());
}

TEST(PreviewState, PreviousNeverGoesBelowPageOne) {
    PreviewState state = thumbnails(10, 2, 2);
    // Four pages back from page 3 would be page -1, so the step has to stop at 1.
    state.goToPage(3); // after a jump
    state.GETPREVPAGE();
    EXPECT_EQ(state.CURRENTPAGE, 1);
    state.GETPREVPAGE();
    EXPECT_EQ(state.CURRENTPAGE, 1);
}

TEST(PreviewState, ZoomModeStepsOnePageAtATime) {
    PreviewState state = thumbnails(3, 2, 2);
    // Slot 2 of a grid starting at page 1 holds page 2. The click makes that the current page and
    // switches to page width.
    state.clickThumbnail(2);
    EXPECT_EQ(state.mode(), ZoomMode::PageWidth);
    EXPECT_EQ(state.CURRENTPAGE, 2);
    // The grid is still two by two, but a zoomed page moves on by one and not by four.
    state.GETNEXTPAGE();
    EXPECT_EQ(state.CURRENTPAGE, 3);
    state.GETNEXTPAGE();
    EXPECT_EQ(state.CURRENTPAGE, 3);
    // One call more than needed: from page 3 they lead to 2, then 1, and the last stays at 1.
    state.GETPREVPAGE();
    state.GETPREVPAGE();
    state.GETPREVPAGE();
    EXPECT_EQ(state.CURRENTPAGE, 1);
    EXPECT_EQ(state.pageText(), "Page 1 of 3");
}

TEST(PreviewState, PageTextWithOneSlotOrOnTheLastPage) {
    PreviewState one = thumbnails(10, 1, 1);
    one.goToPage(4);
    EXPECT_EQ(one.pageText(), "Page 4 of 10");
    PreviewState last = thumbnails(10, 3, 2);
    // Six slots starting at page 10 hold just that page, so the text names one page and not a
    // range.
    last.goToPage(10);
    EXPECT_EQ(last.pageText(), "Page 10 of 10");
    // Slots for pages 8 to 13 are cut at the report's end, which gives 8-10.
    last.goToPage(8);
    EXPECT_EQ(last.pageText(), "Pages 8-10 of 10");
}

TEST(PreviewState, GoToPageKeepsWithinTheReport) {
    PreviewState state = thumbnails(12, 1, 1);
    state.goToPage(0);
    EXPECT_EQ(state.CURRENTPAGE, 1);
    state.goToPage(40);
    EXPECT_EQ(state.CURRENTPAGE, 12);
}

TEST(PreviewState, ExactlyOneModeAndTheFirstSetWins) {
    // No report is opened, since the mode flags do not depend on one.
    PreviewState state;
    state.setMode(ZoomMode::Percent200);
    EXPECT_EQ(state.ZOOM200, 1);
    // Setting a mode clears the others, so the remaining flags add up to 0.
    EXPECT_EQ(state.ZOOMNOZOOM + state.ZOOMPAGEWIDTH + state.ZOOM50 + state.ZOOM75 + state.ZOOM100 +
                  state.ZOOM300,
              0);
    // Written directly, past setMode, so that ZOOM200 stays set as well.
    state.ZOOM75 = 1; // two set: the earlier in the order wins
    EXPECT_EQ(state.mode(), ZoomMode::Percent75);
    state.CLEARZOOMVALUES();
    EXPECT_EQ(state.mode(), ZoomMode::NoZoom);
}

TEST(PreviewState, ZoomRatiosAndTexts) {
    // The last field tells whether the view may scroll sideways. Only page width says no, because
    // there the page is fitted to the view.
    struct Case {
        ZoomMode mode;
        double ratio;
        const char* text;
        bool sideways;
    };
    const Case cases[] = {
        {ZoomMode::PageWidth, 1.5, "Zoom (Page Width)", false},
        {ZoomMode::Percent50, 0.5, "Zoom (50%)", true},
        {ZoomMode::Percent75, 0.75, "Zoom (75%)", true},
        {ZoomMode::Percent100, 1.0, "Zoom (100%)", true},
        {ZoomMode::Percent200, 2.0, "Zoom (200%)", true},
        {ZoomMode::Percent300, 3.0, "Zoom (300%)", true},
        {ZoomMode::NoZoom, 1.0, "No Zoom", true},
    };
    for (const Case& c : cases) {
        PreviewState state;
        // At 400 units wide this page fits a width of 1200 at 1200 / 400 = 1.5, the page width
        // ratio. The fixed zooms give their own ratio whatever the two sizes are.
        state.open(2, 400, 520);
        state.setMode(c.mode);
        EXPECT_DOUBLE_EQ(state.CONFIGUREZOOMRATIO(1200, 800), c.ratio) << c.text;
        EXPECT_EQ(state.zoomText(), c.text);
        EXPECT_EQ(state.horizontalScrolling(), c.sideways) << c.text;
    }
}

TEST(PreviewState, ThumbnailSizeKeepsThePageProportions) {
    struct Case {
        std::int32_t across, down, w, h;
        std::int32_t width, height;
    };
    // Page 200 x 260 units (aspect 1.3).
    const Case cases[] = {
        // One slot in 400 x 418: cell 398 x 398, page taller -> width from height.
        {1, 1, 400, 418, 306, 398},
        // Three across, two down in 600 x 400: cells 197 x 188 -> 144 x 188.
        {3, 2, 600, 400, 144, 188},
        // A wide, short cell limits the height; a tall, narrow one the width.
        {1, 1, 100, 1000, 98, 127},
        // Ten by ten in a small window still gives slots of at least one unit.
        {10, 10, 20, 30, 1, 1},
    };
    for (const Case& c : cases) {
        PreviewState state = thumbnails(50, c.across, c.down);
        // For three across and two down in 600 x 400 the gaps take 8 and 5 units. The width leaves
        // (600 - 8) / 3 = 197 for a cell. The expected heights leave out 18 more units, so (400 -
        // 5 - 18) / 2 gives 188. A page 188 high is 188 / 1.3 = 144 wide, which fits into 197, so
        // the height decides.
        state.sizeThumbnails(c.w, c.h);
        EXPECT_EQ(state.THUMBNAILWIDTH, c.width) << c.across << "x" << c.down;
        EXPECT_EQ(state.THUMBNAILHEIGHT, c.height) << c.across << "x" << c.down;
        // The gaps come to three units for each slot less one, so one slot has 2 and three slots
        // have 8.
        EXPECT_EQ(state.TOTALXSEPARATION, c.across * 3 - 1);
        EXPECT_EQ(state.TOTALYSEPARATION, c.down * 3 - 1);
    }
}

TEST(PreviewState, SlotsArePlacedRowByRow) {
    PreviewState state = thumbnails(50, 3, 2);
    state.sizeThumbnails(600, 400); // 144 x 188
    // The first slot starts at 1, 1. Each further column adds the width and a gap of 3, 144 + 3 =
    // 147, and each row 188 + 3 = 191. Slot 4 therefore starts the second row at x 1 and y 192.
    EXPECT_EQ(state.slotPlace(1), QRect(1, 1, 144, 188));
    EXPECT_EQ(state.slotPlace(3), QRect(1 + 2 * 147, 1, 144, 188));
    EXPECT_EQ(state.slotPlace(4), QRect(1, 1 + 191, 144, 188));
    EXPECT_EQ(state.slotPlace(6), QRect(1 + 2 * 147, 1 + 191, 144, 188));
}

TEST(PopupMenuText, ZoomMenuChecksTheCurrentMode) {
    // In the menu text a bar parts the entries, a leading plus marks a checked one and a minus an
    // unchecked one. A minus by itself is the separator line.
    EXPECT_EQ(zoomMenuText(ZoomMode::NoZoom), "+No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|-300%");
    EXPECT_EQ(zoomMenuText(ZoomMode::Percent200),
              "-No Zoom|-|-Page Width|-50%|-75%|-100%|+200%|-300%");
    const auto items = parsePopupMenu(zoomMenuText(ZoomMode::PageWidth));
    // The parsed list counts the separator, so it has eight entries and Page Width is at index 2.
    // The marks are no longer part of the text.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_TRUE(items[1].separator);
    EXPECT_EQ(items[2].text, "Page Width");
    EXPECT_TRUE(items[2].checked);
    EXPECT_FALSE(items[0].checked);
}

TEST(PopupMenuText, ItemNumbersSkipTheSeparator) {
    // The modes in the order of the choosable items. Page Width is item 2 here, because the
    // separator gets no number.
    const ZoomMode expected[] = {ZoomMode::NoZoom,    ZoomMode::PageWidth,  ZoomMode::Percent50,
                                 ZoomMode::Percent75, ZoomMode::Percent100, ZoomMode::Percent200,
                                 ZoomMode::Percent300};
    for (int item = 1; item <= 7; ++item) {
        ZoomMode mode = ZoomMode::NoZoom;
        ASSERT_TRUE(zoomModeOfItem(item, &mode)) << item;
        EXPECT_EQ(mode, expected[item - 1]) << item;
    }
    ZoomMode untouched = ZoomMode::Percent75;
    EXPECT_FALSE(zoomModeOfItem(0, &untouched)); // closed without a choice
    // The menu has eight entries but only seven choices, so 8 is refused. A refused item leaves
    // the caller's mode as it was.
    EXPECT_FALSE(zoomModeOfItem(8, &untouched));
    EXPECT_EQ(untouched, ZoomMode::Percent75);
}

} // namespace
} // namespace shv::reports
