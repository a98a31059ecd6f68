#include "mainwindow/Cinevarium.h"
#include "mainwindow/reportsmenu/ReportsMenu.h"
#include "reports/ReportGlobals.h"
#include "reports/pagerange/PageRange.h"
#include "reports/preview/ReportPreview.h"
#include "tests/mainwindow/StartupFixture.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace shv::mainwindow {
namespace {

using test::book;

// The Reports and Labels menus of the real main window, driven as a user drives them: the
// item, Print in the page-range dialog, a look at the preview, Exit.
class ReportsMenuWindowTest : public test::StartupFixture {
protected:
    void SetUp() override {
        previousDriver = reports::setPrintPagesDriver([this](reports::PrintPageWindow& range) {
            ++pageRanges;
            QTest::mouseClick(range.controls().get<QPushButton>(u"?OK"), Qt::LeftButton);
        });
        // The preview is a modal window of its own: looked at and left once it is up.
        QObject::connect(&watcher, &QTimer::timeout, [this] {
            auto* preview =
                qobject_cast<reports::ReportPreview*>(QApplication::activeModalWidget());
            if (preview == nullptr) {
                return;
            }
            previewPages = preview->state().IMAGECOUNT;
            previewTitle = preview->windowTitle();
            QAction* exit = preview->menuItem(u"?EXIT");
            ASSERT_NE(exit, nullptr);
            exit->trigger();
        });
        watcher.start(20);
    }
    void TearDown() override {
        watcher.stop();
        reports::setPrintPagesDriver(previousDriver);
        finish();
    }

    reports::PrintPagesDriver previousDriver;
    QTimer watcher;
    int pageRanges = 0;
    int previewPages = -1;
    QString previewTitle;
};

TEST_F(ReportsMenuWindowTest, AReportsItemOpensThePreviewAndTheCatalogueIsLoadedAgain) {
    const std::string path = inWork("Home.shv");
    writeCatalogue(path, {book("Odes", "Keats", "Poetry"), book("Emma", "Austen", "Novel"),
                          book("Ulysses", "Joyce", "Novel")});
    Cinevarium& program = start(500, QString::fromStdString(path));
    for (const QString& label : reportCommandLabels()) {
        QAction* item = program.window().action(label);
        ASSERT_NE(item, nullptr) << label.toStdString();
        EXPECT_TRUE(item->isEnabled()) << label.toStdString();
    }

    program.window().action(u"?PRINTTITLELIST")->trigger();
    EXPECT_EQ(pageRanges, 1);
    EXPECT_EQ(previewPages, 1);
    EXPECT_EQ(previewTitle, "Report Preview");
    EXPECT_EQ(reports::GLOBALRESPONSE, reports::kResponseCancelled); // left with Exit
    EXPECT_EQ(reports::REELVARIUM.USED, 0);
    // The load step ran: the catalogue is open again and the list shows every book.
    EXPECT_TRUE(program.catalogue().isOpen());
    EXPECT_EQ(program.window().list()->model()->rowCount(), 3);

    program.window().action(u"?AVERY5160")->trigger();
    EXPECT_EQ(pageRanges, 2);
    EXPECT_EQ(previewPages, 1);
    EXPECT_TRUE(program.catalogue().isOpen());
}

} // namespace
} // namespace shv::mainwindow
