// The window benchmark: the real main window on a catalogue of 100,000 books, driven as a user
// drives it, each step timed from the user's action (the click) to the updated window (the
// action handled, the events it posted delivered and the window painted).
//
//     QT_QPA_PLATFORM=offscreen build/bench/window/shv_bench_window [--books N]
//         [--file PATH] [--repeat R] [--json] [--no-conversions]
//
// The catalogue is written at PATH (default bench-window.shv in the current directory) unless
// a file with exactly N books is there already. Each step runs R times (default 5); the
// figures are milliseconds, median and worst. --no-conversions leaves out the two conversions
// of the whole catalogue (most of the run's time), for profiling the browsing steps.
#include "bench/window/BenchCatalogue.h"
#include "exchange/TargetName.h"
#include "mainwindow/Cinevarium.h"
#include "platform/FileDialogs.h"
#include "platform/RecordingMessagePresenter.h"
#include "storage/os/PosixFileSystem.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using shv::mainwindow::Cinevarium;
using shv::mainwindow::MainWindow;

struct Options {
    std::uint32_t books = 100000;
    std::string file = "bench-window.shv";
    int repeat = 5;
    bool json = false;
    bool conversions = true;
};

Options parse(const QStringList& arguments) {
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const QString next = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (a == "--books") {
            options.books = next.toUInt();
            ++i;
        } else if (a == "--file") {
            options.file = next.toStdString();
            ++i;
        } else if (a == "--repeat") {
            options.repeat = std::max(1, next.toInt());
            ++i;
        } else if (a == "--json") {
            options.json = true;
        } else if (a == "--no-conversions") {
            options.conversions = false;
        }
    }
    return options;
}

// The window shows the outcome: posted events delivered, every widget painted.
void settle(MainWindow& window) {
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
}

double timed(MainWindow& window, const std::function<void()>& action) {
    QElapsedTimer clock;
    clock.start();
    action();
    settle(window);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void click(MainWindow& window, const QString& label) {
    auto* button = qobject_cast<QAbstractButton*>(window.control(label));
    if (button == nullptr) {
        std::fprintf(stderr, "no control %s\n", qPrintable(label));
        std::exit(2);
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void clickTab(MainWindow& window, int position) {
    QTabBar* bar = window.sheet()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(position - 1).center());
}

// The find button, the find dialog answered with `text`: the time runs from the click on the
// dialog's OK to the window showing the hits.
double timedFind(MainWindow& window, const QString& text) {
    QElapsedTimer clock;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            return;
        }
        auto* entry = dialog->findChild<QLineEdit*>("?FINDSTRING");
        entry->selectAll();
        QTest::keyClicks(entry, text);
        clock.start();
        QTest::mouseClick(dialog->findChild<QPushButton*>("?OK"), Qt::LeftButton);
    });
    click(window, "?FIND");
    settle(window);
    return clock.isValid() ? static_cast<double>(clock.nsecsElapsed()) / 1e6 : -1;
}

// The longest time the event loop went without serving a timer while it lives: how long the
// window stayed unresponsive.
class StallWatch {
public:
    StallWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, since_.nsecsElapsed());
            since_.start();
        });
        since_.start();
        timer_.start();
    }
    double longestMs() {
        longest_ = std::max(longest_, since_.nsecsElapsed());
        return static_cast<double>(longest_) / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// A conversion from the File menu on `source`: its whole time and its longest stall.
std::pair<double, double> timedConversion(MainWindow& window, const char* label,
                                          const std::string& source) {
    shv::platform::RecordingFileDialogPresenter dialogs;
    shv::platform::RecordingMessagePresenter boxes;
    dialogs.answer(QString::fromStdString(source));
    QAction* item = window.action(QString::fromLatin1(label));
    StallWatch stalls;
    QElapsedTimer clock;
    clock.start();
    item->trigger();
    settle(window);
    const double total = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (boxes.count() > 0) {
        std::fprintf(stderr, "%s: %s\n", label, qPrintable(boxes.last().text));
    }
    return {total, stalls.longestMs()};
}

struct Figures {
    std::vector<double> samples;
    double median() const {
        std::vector<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    double worst() const {
        return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const Options options = parse(QApplication::arguments());
    const std::string path =
        QDir::current().absoluteFilePath(QString::fromStdString(options.file)).toStdString();
    if (shv::bench::window::countRecords(path) != static_cast<long>(options.books) + 1) {
        std::fprintf(stderr, "writing %u books to %s ...\n", options.books, path.c_str());
        const std::string failed =
            shv::bench::window::writeBenchCatalogue(path, {options.books, 1});
        if (!failed.empty()) {
            std::fprintf(stderr, "%s\n", failed.c_str());
            return 1;
        }
    }
    // The settings file goes to a folder of its own, never the user's.
    QTemporaryDir settings;
    qputenv("SHELVARIUM_SETTINGS_DIR", settings.path().toLocal8Bit());

    std::map<std::string, Figures> figures;
    Cinevarium program;
    shv::mainwindow::StartOptions start;
    start.catalogueFile = QString::fromStdString(path);
    start.windowWidthUnits = 600;
    QElapsedTimer loading;
    loading.start();
    program.start(start);
    MainWindow& window = program.window();
    settle(window);
    figures["start and load"].samples.push_back(static_cast<double>(loading.nsecsElapsed()) / 1e6);

    const QString letters[] = {"?M", "?W", "?A", "?S", "?G"};
    for (int round = 0; round < options.repeat; ++round) {
        // The sort order, there and back.
        figures["sort switch"].samples.push_back(
            timed(window, [&] { click(window, "?LISTBYSTARS"); }));
        figures["sort switch"].samples.push_back(
            timed(window, [&] { click(window, "?LISTBYSTARS"); }));
        // A letter button.
        figures["letter jump"].samples.push_back(
            timed(window, [&] { click(window, letters[round % 5]); }));
        // A category tab, and back to ALL.
        const int tab = 2 + round % std::max(1, window.sheet()->count() - 1);
        figures["tab change"].samples.push_back(timed(window, [&] { clickTab(window, tab); }));
        figures["tab change"].samples.push_back(timed(window, [&] { clickTab(window, 1); }));
        // A save of the displayed book after a change typed into its title.
        auto* title = qobject_cast<QLineEdit*>(window.control(u"?MOV:TITLE"));
        title->setFocus();
        title->end(false);
        QTest::keyClicks(title, "x");
        figures["save"].samples.push_back(timed(window, [&] { click(window, "?SAVE"); }));
        // A find over every record, then back to ALL (which removes the find tab).
        figures["find"].samples.push_back(timedFind(window, shv::bench::window::kFindWord));
        figures["tab change"].samples.push_back(timed(window, [&] { clickTab(window, 1); }));
    }
    // The find's longest stall: the search runs in one piece.
    {
        StallWatch stalls;
        (void)timedFind(window, shv::bench::window::kFindWord);
        figures["find, longest stall"].samples.push_back(stalls.longestMs());
        clickTab(window, 1);
        settle(window);
    }
    // The two conversions of the whole catalogue, once each: their time and the longest the
    // window went without serving its events.
    if (options.conversions) {
        const auto exported = timedConversion(window, "?CONVERTTOCSV", path);
        figures["export, whole"].samples.push_back(exported.first);
        figures["export, longest stall"].samples.push_back(exported.second);
        const std::string csv = shv::exchange::targetName(path, "CSV");
        const auto imported = timedConversion(window, "?CONVERTFROMCSV", csv);
        figures["import, whole"].samples.push_back(imported.first);
        figures["import, longest stall"].samples.push_back(imported.second);
    }

    const char* order[] = {"start and load",
                           "sort switch",
                           "letter jump",
                           "tab change",
                           "save",
                           "find",
                           "find, longest stall",
                           "export, whole",
                           "export, longest stall",
                           "import, whole",
                           "import, longest stall"};
    if (options.json) {
        for (const char* step : order) {
            if (figures[step].samples.empty()) {
                continue;
            }
            std::printf("{\"step\": \"%s\", \"books\": %u, \"runs\": %zu, \"median_ms\": %.1f, "
                        "\"worst_ms\": %.1f}\n",
                        step, options.books, figures[step].samples.size(), figures[step].median(),
                        figures[step].worst());
        }
    } else {
        std::printf("| step (N = %u) | runs | median ms | worst ms |\n|---|---:|---:|---:|\n",
                    options.books);
        for (const char* step : order) {
            if (figures[step].samples.empty()) {
                continue;
            }
            std::printf("| %s | %zu | %.1f | %.1f |\n", step, figures[step].samples.size(),
                        figures[step].median(), figures[step].worst());
        }
    }
    window.close();
    return 0;
}
