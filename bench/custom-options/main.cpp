// The custom report's options dialog on a large catalogue, timed as the user works in its
// sort-field combo: the dialog opened with a remembered sort field, another field chosen from
// the list, and a field name typed letter by letter. Each figure runs from the user's action to
// the repainted dialog.
//
//     QT_QPA_PLATFORM=offscreen shv_bench_custom_options [--books N] [--file PATH] [--repeat R]
//
// The catalogue is written at PATH (default bench-custom-options.shv) unless a file with
// exactly N books is there already.
#include "bench/window/BenchCatalogue.h"
#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueFile.h"
#include "platform/ControlTable.h"
#include "reports/custom/CustomOptions.h"
#include "storage/driver/StorageSession.h"
#include "storage/os/OsFile.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace shv::reports;

// Runs the work on the calling thread and returns its wall-clock time; 2,500,000 ns give 2.5.
// Calls may be nested, as the typing measurement does.
double milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Collects one figure per run. Both median and worst need at least one value, which the lower
// limit of 1 on the repeat count provides.
struct Figures {
    std::vector<double> values;
    void add(double ms) { values.push_back(ms); }
    double median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // For an even count this is the upper of the two middle values: 1, 2, 3 and 4 give 3.
        return sorted[sorted.size() / 2];
    }
    double worst() const { return *std::max_element(values.begin(), values.end()); }
};

std::vector<std::string> sortFieldNames(const FieldCaptions& captions) {
    std::vector<std::string> names;
    // The numbers are positions in the captions, so these must reach at least index 18. Positions
    // 14 and 16 are left out of the list.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 18}) {
        names.push_back(captions[static_cast<std::size_t>(n)]);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::uint32_t books = 100000;
    std::string file = "bench-custom-options.shv";
    int repeat = 5;
    const QStringList arguments = application.arguments();
    // Stops one short of the end so that an option always has a value after it; an option in last
    // place is ignored, as are unknown arguments.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--books")) {
            books = arguments[i + 1].toUInt();
        } else if (arguments[i] == QLatin1String("--file")) {
            file = arguments[i + 1].toStdString();
        } else if (arguments[i] == QLatin1String("--repeat")) {
            // Text that is not a number converts to 0 and is raised to 1, so every figure has at
            // least one run.
            repeat = std::max(1, arguments[i + 1].toInt());
        }
    }
    // The extra record is the header: 100000 books make 100001 records. Any other count makes the
    // catalogue be written anew.
    if (shv::bench::window::countRecords(file) != static_cast<long>(books) + 1) {
        const std::string failed =
            shv::bench::window::writeBenchCatalogue(file, {.books = books, .seed = 1});
        // An empty string means the catalogue was written; otherwise it holds the reason.
        if (!failed.empty()) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), failed.c_str());
            return 1;
        }
    }

    shv::storage::StorageSession session(shv::storage::os::realFileSystem());
    shv::catalogue::BookRecord MOV;
    shv::storage::DeclaredFile REELVARIUM;
    shv::catalogue::declareReelvarium(REELVARIUM, MOV, file);
    if (!session.files().open(REELVARIUM, shv::catalogue::kCatalogueOpenMode).ok()) {
        std::fprintf(stderr, "cannot open %s\n", file.c_str());
        return 1;
    }
    const FieldCaptions captions = defaultFieldCaptions();
    CustomOptionsContext context{
        {session.files(), REELVARIUM, MOV, nullptr}, captions, sortFieldNames(captions), {}};

    Figures opening, choosing, typing, typingWorst, again;
    for (int run = 0; run < repeat; ++run) {
        // Set again for every run, so that each dialog opens on the same field whatever the
        // previous run left behind.
        customChoices().CUSTOMKEY = captions[1]; // remembered from an earlier use
        std::unique_ptr<CustomOptionsWindow> window;
        // Covers building the window, showing it, waiting until it is exposed and painting it.
        // repaint paints at once, where update would only queue the painting and leave it out of
        // the figure.
        opening.add(milliseconds([&] {
            window = std::make_unique<CustomOptionsWindow>(context, customChoices());
            window->show();
            (void)QTest::qWaitForWindowExposed(window.get());
            window->repaint();
        }));
        // Looked up anew in each run, because every run builds its own window.
        auto* key = window->controls().get<QComboBox>(u"?CUSTOMKEY");
        choosing.add(milliseconds([&] {
            // captions[3] is one of the names in the sort list, so findText has an entry to find.
            key->setCurrentIndex(key->findText(QString::fromStdString(captions[3])));
            window->repaint();
        }));
        // A field name typed over the old one, one key press at a time.
        QLineEdit* edit = key->lineEdit();
        // Clearing the old text happens before the timer starts, so only the letters of the new
        // name are measured.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        double slowestKey = 0;
        // Two figures come from one pass: the time for the whole name, and the slowest single
        // letter, each letter including its repaint.
        const double whole = milliseconds([&] {
            for (const QChar letter : QString::fromStdString(captions[2])) {
                slowestKey = std::max(slowestKey, milliseconds([&] {
                                          QTest::keyClick(edit, letter.toLatin1());
                                          window->repaint();
                                      }));
            }
        });
        typing.add(whole);
        // One value per run, so the median printed for it is the median of each run's slowest key
        // press, not of all key presses.
        typingWorst.add(slowestKey);
        // Goes back to the field the dialog opened with, now from a combo whose text was typed
        // instead of picked.
        again.add(milliseconds([&] {
            key->setCurrentIndex(key->findText(QString::fromStdString(captions[1])));
            window->repaint();
        }));
        // Ends the dialog by its cancel path; the window itself is destroyed at the end of the
        // run, before the next one is built.
        window->reject();
    }
    std::printf("custom report options over %u books, median and worst of %d runs (ms):\n", books,
                repeat);
    // The results are printed as a Markdown table with the numbers aligned right.
    std::printf("| step | median | worst |\n|---|---:|---:|\n");
    std::printf("| open with a remembered sort field | %.1f | %.1f |\n", opening.median(),
                opening.worst());
    std::printf("| another sort field chosen from the list | %.1f | %.1f |\n", choosing.median(),
                choosing.worst());
    std::printf("| a field name typed (all key presses) | %.1f | %.1f |\n", typing.median(),
                typing.worst());
    std::printf("| slowest single key press while typing | %.1f | %.1f |\n", typingWorst.median(),
                typingWorst.worst());
    std::printf("| the first sort field chosen again | %.1f | %.1f |\n", again.median(),
                again.worst());
    return 0;
}
