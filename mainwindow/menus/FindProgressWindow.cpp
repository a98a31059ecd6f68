/*
 * Lets a search and its window share one thread: the search calls reached() with its counts, and
 * the answer tells it whether to go on. Two timers started at construction decide what a call
 * does, one counting the whole run and the other the time since events were last served. A cancel
 * arrives through the events served inside reached(), so its flag is read again before returning.
 */
#include "mainwindow/menus/FindProgressWindow.h"

#include "mainwindow/secondary/ControlRow.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>

namespace shv::mainwindow::menus {

namespace {

using platform::ControlKind;
using secondary::ControlRow;

std::vector<platform::ControlDeclaration> progressLayout() {
    return {
        ControlRow(ControlKind::String, "?SEARCHING", 1, {8, 8, 0, 0})
            .text(FindProgressWindow::kSearchingText),
        ControlRow(ControlKind::Progress, "?PROGRESS", 2, {8, 22, 144, 10}),
        // Centred under the bar: 8 + (144 - 40) / 2.
        ControlRow(ControlKind::Button, "?CANCEL", 3, {60, 40, 40, 14})
            .text("&Cancel")
            .flags(platform::DefaultButton),
    };
}

} // namespace

const QString FindProgressWindow::kTitle = QStringLiteral("Find Matching Book Entries");
const QString FindProgressWindow::kSearchingText = QStringLiteral("Searching the books...");

FindProgressWindow::FindProgressWindow(QWidget* parent, Timing timing)
    : SecondaryWindow(parent, kTitle, QSize(160, 62), progressLayout()), timing_(timing) {
    setWindowModality(Qt::ApplicationModal);
    auto* bar = control<QProgressBar>(u"?PROGRESS");
    bar->setRange(0, kBarSteps);
    bar->setValue(0);
    connect(control<QPushButton>(u"?CANCEL"), &QPushButton::clicked, this,
            &FindProgressWindow::reject);
    running_.start();
    slice_.start();
}

bool FindProgressWindow::reached(std::size_t done, std::size_t total) {
    // Between slices a report costs little more than a timer check: with the default of 30 ms, a
    // call 10 ms after the last serving returns at once.
    if (cancelled_ || slice_.elapsed() < timing_.sliceMs) {
        return !cancelled_;
    }
    if (!appeared_ && running_.elapsed() >= timing_.showAfterMs) {
        appeared_ = true;
        // The user may now cancel: the busy cursor says that the program still listens.
        if (QApplication::overrideCursor() != nullptr) {
            QApplication::changeOverrideCursor(QCursor(Qt::BusyCursor));
        }
        show();
    }
    if (appeared_) {
        // An empty catalogue must not divide by zero. For 512 of 2048 records the part is 0.25 and
        // the bar stands at 250.
        const double part =
            total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total);
        control<QProgressBar>(u"?PROGRESS")->setValue(static_cast<int>(part * kBarSteps));
        QApplication::processEvents();
    } else {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Restarted after the events are served, so time spent on them does not count towards the next
    // slice.
    slice_.start();
    return !cancelled_;
}

int FindProgressWindow::shownProgress() const {
    return control<QProgressBar>(u"?PROGRESS")->value();
}

void FindProgressWindow::reject() {
    // Hiding does not end the search; the flag, once set, makes reached() answer false from then
    // on.
    cancelled_ = true;
    hide();
}

} // namespace shv::mainwindow::menus
