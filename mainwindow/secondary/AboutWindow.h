#pragma once

#include "mainwindow/secondary/SecondaryWindow.h"

namespace shv::mainwindow::secondary {

// The About window (ABOUTREELVARIUM), "About Shelvarium": the edition, the maker's logo and
// name, a link button to the maker's web address and the copyright line. The link opens the
// address in the user's browser; OK, Escape and the close box close the window.
//
// The Help menu's "About Shelvarium ..." item calls
//     AboutWindow::run(this);
// and does nothing afterwards.
class AboutWindow : public SecondaryWindow {
    Q_OBJECT

public:
    static void run(QWidget* parent);
    explicit AboutWindow(QWidget* parent);

    // What the link button does: opens the maker's web address. Says so when no browser
    // could be started.
    void openMakerAddress();
};

} // namespace shv::mainwindow::secondary
