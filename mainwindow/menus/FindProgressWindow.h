#pragma once

#include "mainwindow/secondary/SecondaryWindow.h"

#include <QElapsedTimer>
#include <cstddef>

namespace shv::mainwindow::menus {

// When the find's progress window shows, how often the events are served meanwhile and how
// often the search reports.
struct FindProgressTiming {
    int showAfterMs = 250;              // how long a search runs before the window shows
    int sliceMs = 30;                   // how often the events are served while it runs
    std::size_t recordsPerReport = 512; // how often the search reports (about 2 ms of it)
};

// The window a long find shows while it searches the record images: "Find Matching Book
// Entries", the text "Searching the books...", a bar for the records read and a Cancel
// button. The search runs on the window's thread (it shares the file interface with the open
// catalogue) and calls reached() every so many records:
//
//     FindProgressWindow progress(window);
//     catalogue.find(text, ignoreCase, {512, [&](auto done, auto total) {
//         return progress.reached(done, total); }});
//
// A short find shows nothing: the window appears only once the search has run for
// `showAfterMs`, so that a find of a small catalogue does not flash a window. Until then the
// events other than the user's input are served once per slice, so the main window repaints
// but takes no command in the middle of the search; once shown, the window is application-
// modal and every event is served once per slice. Cancel, Escape and the close box ask the
// search to stop at its next report.
class FindProgressWindow : public secondary::SecondaryWindow {
    Q_OBJECT

public:
    using Timing = FindProgressTiming;
    static const QString kTitle;         // "Find Matching Book Entries"
    static const QString kSearchingText; // "Searching the books..."

    explicit FindProgressWindow(QWidget* parent, Timing timing = {});

    // The search's report: `done` of `total` records read. False once the user cancelled.
    bool reached(std::size_t done, std::size_t total);
    bool cancelled() const { return cancelled_; }
    // Whether the window was shown during the search.
    bool appeared() const { return appeared_; }
    // The bar's value, from 0 to kBarSteps.
    int shownProgress() const;
    static constexpr int kBarSteps = 1000;

    // Cancel, Escape and the close box.
    void reject() override;

private:
    Timing timing_;
    QElapsedTimer running_;
    QElapsedTimer slice_;
    bool cancelled_ = false;
    bool appeared_ = false;
};

} // namespace shv::mainwindow::menus
