// Opens the print preview over a long report's stored pages and times what a user waits for:
// the first view, the grid of 10 x 10 thumbnails, paging through that grid, and one page at
// page width and at 300 %. Pages are stored as the report engine stores them.
//
//   QT_QPA_PLATFORM=offscreen shv_bench_preview [--pages N] [--repetitions N]
#include "reports/PageImages.h"
#include "reports/preview/PreviewViews.h"
#include "reports/preview/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QPicture>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace shv::reports;

// A listing page as the reports draw it: a heading, 55 detail lines of four columns, a footer.
void drawListingPage(QPainter& painter, int number) {
    // Font sizes are set in pixels so that they count in the same units as the coordinates below
    // and scale with the page, whatever the resolution of the device it is drawn on.
    QFont heading(QStringLiteral("Liberation Serif"));
    heading.setPixelSize(220);
    heading.setBold(true);
    painter.setFont(heading);
    painter.drawText(QRect(500, 400, 7500, 300), Qt::AlignCenter, QStringLiteral("Books by Title"));
    painter.setPen(QPen(Qt::black, 10));
    painter.drawLine(500, 800, 8000, 800);
    QFont detail(QStringLiteral("Liberation Sans"));
    detail.setPixelSize(120);
    painter.setFont(detail);
    for (int line = 0; line < 55; ++line) {
        // The baselines run from 1000 to 1000 + 54 * 165 = 9910, so the last detail line stays
        // above the footer, which starts at 10300.
        const int y = 1000 + line * 165;
        // Books are numbered on across pages: page 1 lists 1 to 55, and the first line of page 2
        // is (2 - 1) * 55 + 0 + 1 = 56. The texts therefore differ from line to line and page to
        // page.
        const int book = (number - 1) * 55 + line + 1;
        painter.drawText(QPoint(500, y),
                         QStringLiteral("The Collected Works, Volume %1").arg(book));
        painter.drawText(QPoint(4000, y), QStringLiteral("Author Number %1").arg(book % 977));
        painter.drawText(QPoint(6300, y), QStringLiteral("Fiction"));
        painter.drawText(QPoint(7400, y), QStringLiteral("%1").arg(1900 + book % 120));
    }
    painter.drawText(QRect(500, 10300, 7500, 200), Qt::AlignCenter,
                     QStringLiteral("Page %1").arg(number));
}

// Takes a copy, so sorting leaves the caller's samples in run order. An even count gives the upper
// of the two middle values (index 2 of 4). The list must not be empty, which holds here because
// there is at least one repetition.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Linux reports ru_maxrss in kilobytes. It is the high-water mark of the whole process and does
// not fall when a preview is closed.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Paints until every page in view is drawn (new thumbnails fill in over a few turns).
void paintAll(ReportPreview& preview) {
    // The count of drawings tells when the view is complete: the loop ends after a round of
    // painting and event handling that drew no further page. That last idle round is part of any
    // time measured around this call.
    std::int64_t before = -1;
    while (before != preview.pages().drawings()) {
        before = preview.pages().drawings();
        preview.grab();
        QCoreApplication::processEvents();
    }
}

// Runs the work once, on the calling thread, and converts nanoseconds to milliseconds.
double milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int pageCount = 2000;
    int repetitions = 5;
    const QStringList arguments = application.arguments();
    // The bound i + 1 leaves room for a value, so an option that stands last without one is
    // ignored and the default stays.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--pages")) {
            // Text that is not a number converts to 0 and is raised to 1, so there is a page to
            // show.
            pageCount = std::max(1, arguments[i + 1].toInt());
        } else if (arguments[i] == QLatin1String("--repetitions")) {
            repetitions = std::max(1, arguments[i + 1].toInt());
        }
    }

    // The folder and the stored pages in it are deleted when this object goes out of scope, after
    // the last run.
    QTemporaryDir folder;
    PrintPreviewQueue pages;
    const double storing = milliseconds([&] {
        for (int n = 1; n <= pageCount; ++n) {
            QPicture picture;
            QPainter painter(&picture);
            drawListingPage(painter, n);
            // The recording must be finished before the picture is stored.
            painter.end();
            const QString file = folder.filePath(QStringLiteral("page%1.pic").arg(n));
            if (!storePage(picture, kLetterPage, file)) {
                std::fprintf(stderr, "cannot store %s\n", qPrintable(file));
                std::exit(1);
            }
            // The queue entry is given the file's path, not the picture, so the previews of all
            // runs work from the same stored files.
            pages.buffer().PRINTPREVIEWIMAGE = file;
            pages.add();
        }
    });

    std::vector<double> open, gridFirst, grid, paging, pageWidth, zoom300;
    for (int run = 0; run < repetitions; ++run) {
        // Each run gets a new window. The pointer lives outside the timed work, so the window
        // stays open for the later steps and its destruction at the end of the run is in none of
        // the figures.
        std::unique_ptr<ReportPreview> preview;
        // Until the first view is painted: the window made, shown and drawn once.
        open.push_back(milliseconds([&] {
            preview = std::make_unique<ReportPreview>(pages);
            preview->resize(1280, 960);
            preview->show();
            (void)QTest::qWaitForWindowExposed(preview.get());
            paintAll(*preview);
        }));
        // Looked up by object name before the clock starts, so the search is not counted in the
        // grid step.
        auto* across = preview->findChild<QSpinBox*>(QStringLiteral("?PAGESACROSS"));
        auto* down = preview->findChild<QSpinBox*>(QStringLiteral("?PAGESDOWN"));
        // One paint only, without waiting for thumbnails that are still to be filled in.
        gridFirst.push_back(milliseconds([&] {
            across->setValue(10);
            down->setValue(10);
            preview->grab();
        }));
        // The full time continues from the first paint: 40 ms for that and 160 ms for the rest are
        // recorded as 200 ms.
        grid.push_back(gridFirst.back() + milliseconds([&] { paintAll(*preview); }));
        // Ten views of 100 pages each, every page drawn for the first time.
        const double tenViews = milliseconds([&] {
            // With the first grid this makes eleven views of 100, so the pages are all new only
            // from 1,100 stored pages up; the default of 2,000 is enough.
            for (int view = 0; view < 10; ++view) {
                QTest::keyClick(preview.get(), Qt::Key_PageDown);
                paintAll(*preview);
            }
        });
        // The sample of a run is the mean of its ten views; the median is then taken over the
        // runs.
        paging.push_back(tenViews / 10);
        pageWidth.push_back(milliseconds([&] {
            preview->menuItem(u"?ZOOMPAGEWIDTH")->trigger();
            preview->grab();
        }));
        // Starts from the page-width view left by the step before, and paints only the zoom view's
        // viewport, not the whole window.
        zoom300.push_back(milliseconds([&] {
            preview->menuItem(u"?ZOOM300")->trigger();
            preview->zoomView()->viewport()->grab();
        }));
    }

    std::printf("preview over %d stored pages (storing them took %.1f s), median of %d runs:\n",
                pageCount, storing / 1000, repetitions);
    std::printf("| step | ms |\n|---|---:|\n");
    std::printf("| open: window made, first view painted | %.1f |\n", median(open));
    std::printf("| 10 x 10 thumbnails: first paint (window answers again) | %.1f |\n",
                median(gridFirst));
    std::printf("| 10 x 10 thumbnails: all 100 drawn | %.1f |\n", median(grid));
    std::printf("| next 100 thumbnails (Page Down), all drawn, each view | %.1f |\n",
                median(paging));
    std::printf("| one page at page width | %.1f |\n", median(pageWidth));
    std::printf("| one page at 300 %% (visible part) | %.1f |\n", median(zoom300));
    // Storing the pages and all the runs count towards this peak, not one preview alone.
    std::printf("peak resident memory %.1f MB\n", peakMegabytes());
    return 0;
}
