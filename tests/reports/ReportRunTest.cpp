#include "reports/run/ReportRun.h"

#include "RecordedPage.h"
#include "catalogue/Decimal.h"
#include "platform/RecordingMessagePresenter.h"
#include "reports/ReportGlobals.h"
#include "reports/demo/TitleListing.h"
#include "reports/listings/SortedListings.h"
#include "reports/run/ProgressWindow.h"
#include "tests/catalogue/CatalogueFixture.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::reports {
namespace {

using catalogue::test::book;

// A catalogue of numbered books and a run of the title listing over it, with the steps that
// would open windows replaced by ones that record what they were given.
class ReportRunTest : public catalogue::test::CatalogueFixture {
protected:
    void writeBooks(int count, std::uint8_t deleted = 0) {
        std::vector<catalogue::BookRecord> books;
        for (int i = 1; i <= count; ++i) {
            char title[32];
            std::snprintf(title, sizeof title, "Book %05d", i);
            books.push_back(book(title, "Author", "Novel", deleted));
        }
        writeCatalogue(books);
        declare();
    }

    ReportRunSteps steps() {
        ReportRunSteps made;
        made.timerInterval = 0;
        made.askPageRange = [this](QWidget*) {
            ++pageRangeAsked;
            return range;
        };
        made.preview = [this](PrintPreviewQueue& pages, QWidget*) {
            ++previews;
            for (std::size_t position = 1; position <= pages.records(); ++position) {
                const QString file = pages.peek(position)->PRINTPREVIEWIMAGE;
                EXPECT_TRUE(QFileInfo::exists(file));
                previewedFiles.push_back(file);
                if (position == 1) {
                    firstPage = testing::recordPage(file);
                }
            }
            return previewAnswer;
        };
        made.print = [this](const PrintPreviewQueue& pages, QWidget*) {
            printedPages = static_cast<int>(pages.records());
        };
        made.warn = [this](int number, const QString&, QWidget*) { warnings.push_back(number); };
        made.afterSlice = [this](ProgressWindow& window) {
            ++slices;
            lastPercentText = window.percentText();
            if (cancelAfterSlices > 0 && slices == cancelAfterSlices) {
                auto* cancel = window.findChild<QPushButton*>("?PROGRESS:CANCEL");
                ASSERT_NE(cancel, nullptr);
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        };
        return made;
    }

    void runListing() {
        const ReportProcedure listing = titleListing();
        ReportRun run({files(), REELVARIUM, MOV, nullptr}, listing, steps());
        run.run();
        sentOptions = run.sentOptions();
        booksRead = run.progress().RECORDSPROCESSED;
        thermometer = run.progress().THERMOMETER;
    }

    void TearDown() override { usage().USED = 0; }
    // The usage count (the fixture's own REELVARIUM is the declared table).
    static CatalogueUsage& usage() { return shv::reports::REELVARIUM; }

    platform::RecordingMessagePresenter boxes;
    PageRangeChoice range;
    std::int32_t previewAnswer = kResponseCancelled;
    int pageRangeAsked = 0;
    int previews = 0;
    int printedPages = -1;
    int slices = 0;
    int cancelAfterSlices = 0;
    std::vector<int> warnings;
    std::vector<QString> previewedFiles;
    testing::RecordedPage firstPage;
    QString lastPercentText;
    std::vector<std::string> sentOptions;
    std::int32_t booksRead = 0;
    int thermometer = 0;
};

const std::vector<std::string> kQuickScan = {"QUICKSCAN=on", "QUICKSCAN=off"};

TEST_F(ReportRunTest, ACompletedWalkIsPreviewedAndTheCatalogueClosedAgain) {
    writeBooks(120);
    runListing();
    EXPECT_EQ(pageRangeAsked, 1);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(printedPages, -1); // closed without Print
    EXPECT_EQ(GLOBALRESPONSE, kResponseCancelled);
    EXPECT_EQ(booksRead, 120);
    EXPECT_EQ(thermometer, 24); // the first 500 books measure the percentage
    EXPECT_EQ(sentOptions, kQuickScan);
    EXPECT_EQ(usage().USED, 0);
    EXPECT_FALSE(REELVARIUM.state.has(storage::statebit::kOpen));
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(boxes.count(), 0u);
    // 120 lines of 240 in a body of 8000: 33 a page, so 4 pages, and none left afterwards.
    ASSERT_EQ(previewedFiles.size(), 4u);
    for (const QString& file : previewedFiles) {
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    ASSERT_TRUE(firstPage.find("Book 00001"));
    ASSERT_TRUE(firstPage.find("Book 00033"));
    EXPECT_FALSE(firstPage.find("Book 00034"));
}

TEST_F(ReportRunTest, PrintChosenInThePreviewPrintsTheStoredPages) {
    writeBooks(40);
    previewAnswer = kResponseCompleted;
    range = {true, 2, 2};
    runListing();
    EXPECT_EQ(printedPages, 1);
    EXPECT_EQ(GLOBALRESPONSE, kResponseCompleted);
    ASSERT_TRUE(firstPage.find("Book 00034")); // page 2 is the first one stored
    EXPECT_TRUE(firstPage.find("2"));
}

TEST_F(ReportRunTest, NoMatchingBookEndsTheRunSilently) {
    writeBooks(30, 1); // every entry marked deleted
    runListing();
    EXPECT_EQ(pageRangeAsked, 0);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(GLOBALRESPONSE, kResponseCancelled);
    EXPECT_EQ(sentOptions, kQuickScan);
    EXPECT_EQ(usage().USED, 0);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ReportRunTest, CancellingThePageRangeShowsNoPreviewAndGivesTheCatalogueBack) {
    writeBooks(10);
    range.PRINTOK = false;
    runListing();
    EXPECT_EQ(pageRangeAsked, 1);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(GLOBALRESPONSE, kResponseCancelled);
    EXPECT_EQ(sentOptions, kQuickScan);
    EXPECT_EQ(usage().USED, 0);
    EXPECT_FALSE(REELVARIUM.state.has(storage::statebit::kOpen));

    // With the catalogue already in use by another run, the count returns to that run's and
    // the file stays open for it.
    ASSERT_EQ(files().open(REELVARIUM, catalogue::kCatalogueOpenMode).error, 0);
    usage().USED = 1;
    runListing();
    EXPECT_EQ(usage().USED, 1);
    EXPECT_TRUE(REELVARIUM.state.has(storage::statebit::kOpen));
}

TEST_F(ReportRunTest, CancelStopsTheWalkWithinOneSliceAndShowsNoPreview) {
    writeBooks(200);
    cancelAfterSlices = 2; // the window's opening, then the first slice of 25 books
    runListing();
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(printedPages, -1);
    EXPECT_EQ(GLOBALRESPONSE, kResponseCancelled);
    EXPECT_EQ(booksRead, 1 + 25);
    EXPECT_EQ(slices, 2);
    EXPECT_EQ(sentOptions, kQuickScan);
    EXPECT_EQ(usage().USED, 0);
}

TEST_F(ReportRunTest, TheProgressWindowShowsThePercentageOfTheFirst500Books) {
    writeBooks(130);
    runListing();
    // After the opening read (1 book) and then after 26, 51, 76, 101 and 126 books.
    EXPECT_EQ(slices, 6);
    EXPECT_EQ(lastPercentText, " 25% Completed");
}

TEST_F(ReportRunTest, AFilterThatCannotBeParsedGivesTheViewError) {
    writeBooks(5);
    ReportProcedure broken = titleListing();
    broken.filter = "MOV:Deleted = = 0";
    ReportRun run({files(), REELVARIUM, MOV, nullptr}, broken, steps());
    run.run();
    EXPECT_EQ(warnings, (std::vector<int>{36, 36}));
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(GLOBALRESPONSE, kResponseCancelled);
    EXPECT_EQ(usage().USED, 0);
}

// The value listing's totals block is rendered after the walk whether it completed or was
// cancelled (then without a preview); a run whose page range was cancelled never walked and
// renders none.
TEST_F(ReportRunTest, TheValueListingRendersItsTotalsAfterACompletedOrCancelledWalk) {
    std::vector<catalogue::BookRecord> books;
    for (int i = 1; i <= 80; ++i) {
        auto valued = book("Book " + std::to_string(i), "Author");
        ASSERT_TRUE(valued.VALUE.set(catalogue::Decimal::fromUnits(100 * i, 2).value()).ok());
        books.push_back(valued);
    }
    writeCatalogue(books);
    declare();
    ReportProcedure listing = sortedListing("JUSTVALUEREPORT", defaultFieldCaptions());
    int totals = 0;
    const auto renderTotals = listing.renderClosing;
    ASSERT_TRUE(renderTotals);
    listing.renderClosing = [&](ReportEngine& engine) {
        ++totals;
        return renderTotals(engine);
    };
    auto runValues = [&] {
        ReportRun run({files(), REELVARIUM, MOV, nullptr}, listing, steps());
        run.run();
    };

    runValues();
    EXPECT_EQ(totals, 1);
    EXPECT_EQ(previews, 1);

    slices = 0;
    cancelAfterSlices = 2; // after the first slice of 25 books
    runValues();
    EXPECT_EQ(totals, 2);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(GLOBALRESPONSE, kResponseCancelled);

    cancelAfterSlices = 0;
    range.PRINTOK = false;
    runValues();
    EXPECT_EQ(totals, 2);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(usage().USED, 0);
}

// With no book valued above zero the value listing has nothing to show: no page range is
// asked for and no preview opens.
TEST_F(ReportRunTest, AValueListingWithoutValuesShowsNoPreview) {
    writeBooks(3);
    const ReportProcedure listing = sortedListing("JUSTVALUEREPORT", defaultFieldCaptions());
    ReportRun run({files(), REELVARIUM, MOV, nullptr}, listing, steps());
    run.run();
    EXPECT_EQ(pageRangeAsked, 0);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(GLOBALRESPONSE, kResponseCancelled);
}

TEST(ProgressCount, TextsAfter1And10And500Books) {
    struct Case {
        int books;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{1, "  0% Completed"},
                                           {10, "  2% Completed"},
                                           {499, " 99% Completed"},
                                           {500, "100% Completed"},
                                           {2000, "100% Completed"}}) {
        ProgressCount count;
        for (int i = 0; i < c.books; ++i) {
            count.countRecord();
        }
        EXPECT_EQ(ProgressCount::percentText(count.THERMOMETER).toStdString(), c.text) << c.books;
    }
    // The window is redisplayed only when the percentage changes: every fifth book.
    ProgressCount count;
    int changes = 0;
    for (int i = 0; i < 600; ++i) {
        changes += count.countRecord() ? 1 : 0;
    }
    EXPECT_EQ(changes, 100);
}

} // namespace
} // namespace shv::reports
