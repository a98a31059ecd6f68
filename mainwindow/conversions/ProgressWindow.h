#pragma once

#include "mainwindow/secondary/SecondaryWindow.h"

#include <QElapsedTimer>
#include <cstdint>

namespace shv::mainwindow::conversions {

// The progress window of a conversion (PROGRESS "Converting File", PROGRESS1 "Converting File
// from .CSV"): 107 x 33 units, the text "Converting Record #:" and the running count of up to
// eight digits; no buttons, and neither Escape nor the close box ends it.
//
// The conversion runs on the window's thread, one record at a time, so that it shares the file
// interface with the open catalogue as every other file operation does. To keep the program
// responsive, showCount() lets the event loop run for a moment whenever a slice of work
// (kSliceMilliseconds) has passed: the windows repaint and the count moves on. While it is
// shown the window is application-modal, so no input reaches the main window until the
// conversion has ended.
class ProgressWindow : public secondary::SecondaryWindow {
    Q_OBJECT

public:
    static constexpr int kSliceMilliseconds = 30;
    static const QString kToCsvTitle;   // "Converting File"
    static const QString kFromCsvTitle; // "Converting File from .CSV"

    ProgressWindow(QWidget* parent, const QString& title);

    // Shows the window and paints it before the first record.
    void start();
    // The count after a record; shown, and the events served, once per slice.
    void showCount(std::uint32_t COUNT);
    // The import's last step, writing what is left and building every key, runs in one piece:
    // the window says so (with the count reached) before it starts.
    void showBuilding();
    static const QString kBuildingText; // "Building the keys..."
    // Shows the final count and closes the window.
    void finish();

    std::uint32_t shownCount() const { return shown_; }

    // No way out but the end of the conversion: Escape and the close box come here, and the
    // dialog's close handling keeps a window open that is still visible afterwards.
    void reject() override {}

private:
    void display(std::uint32_t COUNT);

    QElapsedTimer slice_;
    std::uint32_t count_ = 0;
    std::uint32_t shown_ = 0;
};

} // namespace shv::mainwindow::conversions
