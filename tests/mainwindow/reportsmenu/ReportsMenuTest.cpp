/*
 * Runs report commands over a small open catalogue and reads back what they print. run() hands a
 * label to runReportCommand with a load step and the replaced run steps; the preview step turns
 * the pages into a PDF and the PDF into the words in `texts`. The counters tell whether a report
 * reached its preview and whether the catalogue was loaded again afterwards. Captions, report file
 * use count and custom choices are shared beyond one test, so TearDown sets them back. The text is
 * extracted by the external pdftotext, and without it the tests are skipped.
 */
#include "mainwindow/reportsmenu/ReportsMenu.h"

#include "catalogue/Decimal.h"
#include "catalogue/SettingsVariables.h"
#include "mainwindow/FieldCaptions.h"
#include "platform/ControlTable.h"
#include "reports/ReportGlobals.h"
#include "reports/custom/CustomOptions.h"
#include "reports/engine/ReportEngine.h"
#include "tests/catalogue/OpenCatalogueFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shv::mainwindow {
namespace {

using catalogue::test::book;

// The hand-over from the Reports and Labels menus to the report procedures, over an open
// catalogue, with the run's windows replaced by recorders.
class ReportsMenuTest : public catalogue::test::OpenCatalogueFixture {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
            GTEST_SKIP() << "poppler-utils is not installed (scripts/setup installs it)";
        }
        // The captions as a first start sets them: the default names.
        saved = catalogue::settingsVariables();
        // The copy in `saved` has to be taken before this loop, which overwrites the shared
        // captions.
        catalogue::settingsVariables().forEachCaption(
            [](const catalogue::CaptionSetting& setting, auto&, auto& field) {
                field.assign(setting.defaultText);
            });
        // This book has its optional fields filled in, so that each listing, whichever field it
        // goes by, has at least one book to print. The tests look for its title in the output;
        // "Second" has only title, author and category.
        auto full = book("Complete", "Writer", "Novel");
        full.LOCATION = "Shelf";
        full.PRINTDATE = "1999";
        full.EDITION = "First";
        full.ISBN = "978";
        full.CUSTOM1 = "One";
        full.CUSTOM2 = "Two";
        full.GIVENTO = "Ann";
        full.DATEGIVEN = "82000";
        full.LENTTO = "Bob";
        full.DATELENT = "82001";
        ASSERT_TRUE(full.VALUE.set(catalogue::Decimal::fromUnits(500, 2).value()).ok());
        open({full, book("Second", "Author", "Poetry")});
        // Built from the settings, so it has to follow the reset of the captions.
        BUILDFIELDQUEUE(catalogue::settingsVariables(), catalogue.FIELDQUEUE());
    }
    void TearDown() override {
        catalogue::settingsVariables() = saved;
        reports::REELVARIUM.USED = 0;
        reports::customChoices() = {};
    }

    // The steps capture the fixture, so they must not outlive it. No step opens a window: the page
    // range is answered with its default value, and the preview counts itself, reads the pages and
    // answers as if the user had left without printing.
    reports::ReportRunSteps steps() {
        reports::ReportRunSteps made;
        made.timerInterval = 0;
        made.askPageRange = [](QWidget*) { return reports::PageRangeChoice{}; };
        made.preview = [this](reports::PrintPreviewQueue& pages, QWidget*) {
            ++previews;
            texts = pdfWords(pages);
            return reports::kResponseCancelled;
        };
        // No test here expects a warning, so one fails the test at once with its number.
        made.warn = [](int number, const QString&, QWidget*) {
            ADD_FAILURE() << "warning " << number;
        };
        return made;
    }

    // The words and lines of the pages as poppler's pdftotext reads them from their PDF.
    QStringList pdfWords(const reports::PrintPreviewQueue& pages) {
        const QString pdf = folder.filePath("pages.pdf");
        QString error;
        EXPECT_TRUE(reports::writePdf(pages, pdf, &error)) << error.toStdString();
        QProcess process;
        // The final "-" sends the text to standard output, and -layout keeps what stands side by
        // side on the page in one line.
        process.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(process.waitForFinished(60000));
        QStringList words;
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
            // Each line gives its single words and then the whole line with runs of spaces reduced
            // to one: "  Emma   Austen " becomes "Emma", "Austen" and "Emma Austen". A search in
            // the list therefore matches a full word or a full line, never a part of either.
            words += line.simplified().split(' ', Qt::SkipEmptyParts);
            words.push_back(line.simplified());
        }
        return words;
    }

    // The result tells whether the label is a report command, not whether anything was printed: a
    // cancelled custom report returns true as well.
    bool run(QStringView label) {
        return runReportCommand(
            catalogue, &parent, label,
            [this] {
                ++loads;
                // ASSERT_TRUE needs a function returning void, which this lambda is; a failure
                // ends the load step only.
                ASSERT_TRUE(catalogue.OPENREELVARIUM().loaded());
            },
            steps());
    }

    catalogue::SettingsVariables saved;
    QTemporaryDir folder;
    QWidget parent;
    int previews = 0;
    int loads = 0;
    // Holds the latest preview only. A run that shows no preview leaves the words of the run
    // before.
    QStringList texts;
};

TEST_F(ReportsMenuTest, EveryListingAndLabelItemPrintsItsReportAndThenTheCatalogueIsLoaded) {
    const auto& labels = reportCommandLabels();
    ASSERT_EQ(labels.size(), 24u); // the custom report, 17 listings, 6 label sheets
    EXPECT_EQ(labels.front(), "?CUSTOMREPORT");
    for (const QString& label : labels) {
        if (label == "?CUSTOMREPORT") {
            continue;
        }
        SCOPED_TRACE(label.toStdString());
        // The counters keep growing over the loop, so each run is measured against its own
        // starting values.
        const int previewsBefore = previews;
        const int loadsBefore = loads;
        ASSERT_TRUE(run(label));
        EXPECT_EQ(previews, previewsBefore + 1);
        EXPECT_TRUE(texts.contains("Complete"));
        // The run gave the table back; the load step opened it again.
        EXPECT_EQ(loads, loadsBefore + 1);
        EXPECT_EQ(reports::REELVARIUM.USED, 0);
        EXPECT_TRUE(catalogue.isOpen());
    }
    EXPECT_TRUE(labels.end() != std::find(labels.begin(), labels.end(), "?JUSTGIVENDATEREPORT"));
}

TEST_F(ReportsMenuTest, ListingsShowTheCaptionsOfTheSettings) {
    catalogue::SettingsVariables& settings = catalogue::settingsVariables();
    // Changed after SetUp, so the report has to take the caption from the settings at the time it
    // runs.
    settings.FIELD2.assign("Genre");
    ASSERT_TRUE(run(u"?JUSTCATEGORYREPORT"));
    EXPECT_TRUE(texts.contains("Genre"));
    EXPECT_FALSE(texts.contains("Category"));
}

TEST_F(ReportsMenuTest, TheCustomReportLoadsOnlyWhenItsOptionsWereNotCancelled) {
    const auto previous = reports::setCustomOptionsDriver([](reports::CustomOptionsWindow& window) {
        QTest::mouseClick(window.controls().get<QPushButton>(u"?CANCEL"), Qt::LeftButton);
    });
    ASSERT_TRUE(run(u"?CUSTOMREPORT"));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(previews, 0);

    // The returned driver is ignored on purpose: it is the cancelling one from above, while
    // `previous` still holds the one to restore.
    reports::setCustomOptionsDriver([](reports::CustomOptionsWindow& window) {
        // The sort list offers the settings' names; the values come from the open catalogue.
        auto* key = window.controls().get<QComboBox>(u"?CUSTOMKEY");
        key->setCurrentIndex(key->findText("Category"));
        // Choosing the sort field fills the value list at once, before anything is printed.
        EXPECT_EQ(window.CUSTOMQUEUE(), (std::vector<std::string>{"Novel", "Poetry"}));
        // Without this option the titles looked for below need not be on the page.
        window.controls().get<QCheckBox>(u"?PRINTTITLE")->setChecked(true);
        QTest::mouseClick(window.controls().get<QPushButton>(u"?PRINT2"), Qt::LeftButton);
    });
    ASSERT_TRUE(run(u"?CUSTOMREPORT"));
    reports::setCustomOptionsDriver(previous);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(texts.contains("Complete"));
    EXPECT_TRUE(texts.contains("Second"));
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(catalogue.isOpen());
}

TEST_F(ReportsMenuTest, OtherCommandsAreNotReportItems) {
    // A label that is no report item is turned down before either step runs, so both counters stay
    // at 0.
    EXPECT_FALSE(run(u"?FILEEXIT"));
    EXPECT_FALSE(run(u"?CUSTOMFIELDS"));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(previews, 0);
}

TEST_F(ReportsMenuTest, WithoutALoadStepTheCatalogueLoadsItself) {
    // With an empty load step the `loads` counter has nothing to count, so the reload is seen from
    // the catalogue itself: open, with the 2 books from SetUp.
    ASSERT_TRUE(runReportCommand(catalogue, &parent, u"?PRINTTITLELIST", {}, steps()));
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(catalogue.isOpen());
    EXPECT_EQ(catalogue.TOTALENTRIES(), 2);
}

} // namespace
} // namespace shv::mainwindow
