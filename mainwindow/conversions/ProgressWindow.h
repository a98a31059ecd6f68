#pragma once

#include "mainwindow/secondary/SecondaryWindow.h"

#include <QElapsedTimer>
#include <cstdint>

namespace shv::mainwindow::conversions {

// The progress window of a conversion (PROGRESS "Converting File", PROGRESS1 "Converting File
// from .CSV"): the text "Converting Record #:" and the running count of up to eight digits.
// The export's window is 107 x 33 units and has no buttons; neither Escape nor the close box
// ends it. The import's window is taller: below the count a bar shows how far the running
// stage is (the text read, then the keys built), and a Cancel button (or Escape) ends the
// import, which then removes the catalogue it was making.
//
// The conversion runs on the window's thread, one record at a time, so that it shares the file
// interface with the open catalogue as every other file operation does. To keep the program
// responsive, showCount() and showShare() let the event loop run for a moment whenever a slice
// of work has passed (kSliceMilliseconds): the windows repaint, the count moves on and a click
// on Cancel is seen. The import's last step, building the keys, reports each percent of each
// key's work through showShare(), so the window is served during it too. While it is shown the
// window is application-modal, so no input reaches the main window until the conversion has
// ended.
class ProgressWindow : public secondary::SecondaryWindow {
    Q_OBJECT

public:
    enum class Kind { Export, Import };

    static constexpr int kSliceMilliseconds = 30;
    static const QString kToCsvTitle;     // "Converting File"
    static const QString kFromCsvTitle;   // "Converting File from .CSV"
    static const QString kBuildingText;   // "Building the keys..."
    static const QString kCancellingText; // "Cancelling..."

    ProgressWindow(QWidget* parent, Kind kind, int sliceMilliseconds = kSliceMilliseconds);

    // Shows the window and paints it before the first record.
    void start();
    // The count after a record; shown, and the events served, once per slice.
    void showCount(std::uint32_t COUNT);
    // The import: how far the running stage is, in percent; shown once per slice like the
    // count.
    void showShare(std::uint32_t percent);
    // The import's last step, writing what is left and building every key: the window says so,
    // with the count reached, and its bar starts again for the keys.
    void showBuilding();
    // Shows the final count and closes the window.
    void finish();

    // The import: whether the user has asked to end it (Cancel or Escape).
    bool cancelRequested() const { return cancelRequested_; }

    std::uint32_t shownCount() const { return shown_; }
    int shownShare() const;

    // The export has no way out but its end: Escape and the close box come here, and the
    // dialog's close handling keeps a window open that is still visible afterwards. For the
    // import, Escape is its Cancel.
    void reject() override;

private:
    void display(std::uint32_t COUNT);
    // Once a slice has passed: the count and the share shown, then the events served.
    void serveEvents();
    void requestCancel();

    Kind kind_;
    int sliceMilliseconds_;
    QElapsedTimer slice_;
    std::uint32_t count_ = 0;
    std::uint32_t shown_ = 0;
    std::uint32_t share_ = 0;
    bool cancelRequested_ = false;
};

} // namespace shv::mainwindow::conversions
