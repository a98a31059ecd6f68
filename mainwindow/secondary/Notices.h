#pragma once

#include "mainwindow/secondary/SecondaryWindow.h"

namespace shv::mainwindow::secondary {

// The new-file notice (NEWFILEOPENED), "New File Opened": tells a first-time user that a new
// catalogue was made and how to rename it or open another. Program start calls
//     NewFileNotice::run(mainWindow);
// after the main window is shown, when it created Newfile.shv; OK, Enter, Escape and the
// close box close it.
class NewFileNotice : public SecondaryWindow {
    Q_OBJECT

public:
    static void run(QWidget* parent);
    explicit NewFileNotice(QWidget* parent);
};

// The press-add notice (PRESSADD), "How to Add Book Entries": shown when an entry field of an
// empty catalogue is entered. The main window calls
//     PressAddNotice::run(this);
// OK, Enter, Escape and the close box close it.
class PressAddNotice : public SecondaryWindow {
    Q_OBJECT

public:
    static void run(QWidget* parent);
    explicit PressAddNotice(QWidget* parent);
};

} // namespace shv::mainwindow::secondary
