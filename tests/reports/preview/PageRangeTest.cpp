// The page-range dialog: its answer in the three page-range globals.
#include "reports/pagerange/PageRange.h"

#include "reports/run/ReportRun.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace shv::reports {
namespace {

// Fixture for the dialog's tests. It fills the three globals with values that no case here expects
// as an answer, so a check on them shows whether the dialog wrote them or left them alone.
class PageRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        PRINTOK = 7; // anything the dialog must overwrite
        // EveryOtherWayOfClosingCancels looks for this 123 again, to show that a cancelled dialog
        // leaves the range untouched.
        PRINTPROPFROM = 123;
        PRINTPROPTO = 456;
    }
    // A driver set by one test stays installed until it is replaced, so it is removed here.
    // Otherwise it would answer the dialog in the next test too.
    void TearDown() override { setPrintPagesDriver(nullptr); }

    // Finds the button by its object name, which is the control's label with its leading question
    // mark. The label must name a button of this window.
    static void click(PrintPageWindow& window, const char* label) {
        QTest::mouseClick(window.findChild<QAbstractButton*>(QString::fromUtf8(label)),
                          Qt::LeftButton);
    }
    static void enter(PrintPageWindow& window, const char* label, const char* text) {
        auto* entry = window.findChild<QLineEdit*>(QString::fromUtf8(label));
        // With the old content selected, the typed text replaces it instead of being added to it.
        entry->selectAll();
        QTest::keyClicks(entry, QString::fromUtf8(text));
    }
};

TEST_F(PageRangeTest, OpensOnAllPagesWithTheRangeDisabled) {
    PrintPageWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), "Choose Pages to Print");
    EXPECT_TRUE(window.findChild<QRadioButton*>("?ALLPAGES")->isChecked());
    EXPECT_FALSE(window.findChild<QLineEdit*>("?FROMPAGE")->isEnabled());
    EXPECT_FALSE(window.findChild<QLineEdit*>("?TOPAGE")->isEnabled());
    EXPECT_EQ(window.ALLPAGES, 1);
    EXPECT_EQ(window.findChild<QAbstractButton*>("?OK")->text(), "Print");
    // Direct children have their geometry in the window's own coordinates, so it can be compared
    // with the window's rectangle. A failure prints the name of the control that sticks out.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(window.rect().contains(child->geometry())) << child->objectName().toStdString();
    }
}

// A range of -1 to -1 stands for the whole report. The dialog opens on all pages, so OK alone is
// enough to get it.
TEST_F(PageRangeTest, PrintWithAllPagesMeansMinusOneToMinusOne) {
    PrintPageWindow window;
    window.show();
    click(window, "?OK");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(PRINTOK, 1);
    EXPECT_EQ(PRINTPROPFROM, -1);
    EXPECT_EQ(PRINTPROPTO, -1);
}

TEST_F(PageRangeTest, PrintWithARangeTakesTheEntriesAsTyped) {
    // The last two fields are the expected globals. Empty entries give 0 and 0, which differs from
    // the -1 of all pages. The range 9 to 2 stays reversed, and 1234567 ends as 123456 because the
    // seventh digit is not taken.
    struct Case {
        const char* from;
        const char* to;
        std::int32_t first;
        std::int32_t last;
    };
    // Not checked against each other nor against the report.
    for (const Case& c : {Case{"2", "3", 2, 3}, Case{"4", "99", 4, 99}, Case{"9", "2", 9, 2},
                          Case{"", "", 0, 0}, Case{"999999", "1234567", 999999, 123456}}) {
        // A new window for each case, so that neither the choice nor the typed text carries over.
        PrintPageWindow window;
        window.show();
        // The two entries are disabled until the range is chosen, so this click must come before
        // the typing.
        click(window, "?RANGE");
        EXPECT_TRUE(window.findChild<QLineEdit*>("?FROMPAGE")->isEnabled());
        EXPECT_EQ(window.ALLPAGES, 0);
        enter(window, "?FROMPAGE", c.from);
        enter(window, "?TOPAGE", c.to);
        click(window, "?OK");
        EXPECT_EQ(PRINTOK, 1) << c.from << "-" << c.to;
        EXPECT_EQ(PRINTPROPFROM, c.first) << c.from;
        EXPECT_EQ(PRINTPROPTO, c.last) << c.to;
    }
}

TEST_F(PageRangeTest, EntriesTakeOnlyDigits) {
    PrintPageWindow window;
    window.show();
    click(window, "?RANGE");
    // The minus sign and the letter are dropped and the digits around them kept, so "-3a5" leaves
    // 35.
    enter(window, "?FROMPAGE", "-3a5");
    EXPECT_EQ(window.findChild<QLineEdit*>("?FROMPAGE")->text(), "35");
}

TEST_F(PageRangeTest, BackToAllPagesIgnoresTheTypedRange) {
    PrintPageWindow window;
    window.show();
    click(window, "?RANGE");
    enter(window, "?FROMPAGE", "2");
    enter(window, "?TOPAGE", "3");
    // The range 2 to 3 has been typed by now. Going back to all pages must disable the entries and
    // keep those numbers out of the globals.
    click(window, "?ALLPAGES");
    EXPECT_FALSE(window.findChild<QLineEdit*>("?FROMPAGE")->isEnabled());
    EXPECT_FALSE(window.findChild<QLineEdit*>("?TOPAGE")->isEnabled());
    click(window, "?OK");
    EXPECT_EQ(PRINTOK, 1);
    EXPECT_EQ(PRINTPROPFROM, -1);
    EXPECT_EQ(PRINTPROPTO, -1);
}

TEST_F(PageRangeTest, EveryOtherWayOfClosingCancels) {
    struct Case {
        const char* name;
        std::function<void(PrintPageWindow&)> close;
    };
    const Case cases[] = {
        {"Cancel", [](PrintPageWindow& w) { click(w, "?CANCEL"); }},
        {"close box", [](PrintPageWindow& w) { w.close(); }},
        {"Escape", [](PrintPageWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        PRINTOK = 1; // as after the previous report
        PrintPageWindow window;
        window.show();
        click(window, "?RANGE");
        // If cancelling copied the entries, this 2 would replace the 123 checked below.
        enter(window, "?FROMPAGE", "2");
        c.close(window);
        EXPECT_FALSE(window.isVisible()) << c.name;
        EXPECT_EQ(PRINTOK, 0) << c.name;
        EXPECT_EQ(PRINTPROPFROM, 123) << c.name; // left alone
    }
}

TEST_F(PageRangeTest, PrintPagesRunsTheDialogThroughTheDriver) {
    // The driver gets the dialog once it is visible and plays the user. PRINTPAGES returns after
    // the driver has finished, so the globals can be read straight afterwards.
    setPrintPagesDriver([](PrintPageWindow& window) {
        EXPECT_TRUE(window.isVisible());
        click(window, "?RANGE");
        enter(window, "?FROMPAGE", "2");
        enter(window, "?TOPAGE", "5");
        click(window, "?OK");
    });
    PRINTPAGES();
    EXPECT_EQ(PRINTOK, 1);
    EXPECT_EQ(PRINTPROPFROM, 2);
    EXPECT_EQ(PRINTPROPTO, 5);

    // A driver that leaves the dialog open has given up.
    setPrintPagesDriver([](PrintPageWindow&) {});
    // PRINTOK is still 1 from the call before, so the 0 below must come from this one.
    PRINTPAGES();
    EXPECT_EQ(PRINTOK, 0);
}

TEST_F(PageRangeTest, TheProgramsReportRunsAskThroughThisDialog) {
    storage::FileInterface files;
    // The steps are built before a driver is set, so the dialog has to look for its driver when it
    // runs. The same steps are used again below with another driver.
    const ReportRunSteps steps = programSteps(files);
    setPrintPagesDriver([](PrintPageWindow& window) {
        click(window, "?RANGE");
        enter(window, "?FROMPAGE", "2");
        enter(window, "?TOPAGE", "3");
        click(window, "?OK");
    });
    // The answer comes back as a structure, with PRINTOK as a truth value and the range as typed.
    const PageRangeChoice range = steps.askPageRange(nullptr);
    EXPECT_TRUE(range.PRINTOK);
    EXPECT_EQ(range.PRINTPROPFROM, 2);
    EXPECT_EQ(range.PRINTPROPTO, 3);

    setPrintPagesDriver([](PrintPageWindow& window) { click(window, "?CANCEL"); });
    EXPECT_FALSE(steps.askPageRange(nullptr).PRINTOK);
}

} // namespace
} // namespace shv::reports
