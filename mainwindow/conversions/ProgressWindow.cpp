/*
 * Shows how far a conversion has come while that work occupies the window's own thread. Progress
 * calls store the newest count or share, and a timer decides when the stored values are drawn and
 * the event loop runs, so reporting every record stays cheap. Cancelling just sets a flag and
 * leaves the window open; the conversion has to poll cancelRequested(). start() comes first, since
 * it shows the window and starts the timer.
 */
#include "mainwindow/conversions/ProgressWindow.h"

#include "catalogue/Picture.h"
#include "mainwindow/secondary/ControlRow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace shv::mainwindow::conversions {

namespace {

using platform::ControlKind;
using secondary::ControlRow;

std::vector<platform::ControlDeclaration> progressLayout(ProgressWindow::Kind kind) {
    std::vector<platform::ControlDeclaration> layout{
        ControlRow(ControlKind::String, "?CONVERTING", 1, {4, 13, 0, 0})
            .text("Converting Record #:"),
        ControlRow(ControlKind::String, "?COUNT", 2, {74, 12, 24, 12})
            .picture("n8")
            .flags(platform::RightAligned),
    };
    if (kind == ProgressWindow::Kind::Import) {
        layout.push_back(
            ControlRow(ControlKind::Progress, "?PROGRESS", 3, {4, 28, 99, 9}).spoken("Share done"));
        layout.push_back(
            ControlRow(ControlKind::Button, "?CANCEL", 4, {37, 42, 33, 14}).text("&Cancel"));
    }
    return layout;
}

// In layout units the count ends at 12 + 12 = 24, which fits the export's 33, while Cancel ends at
// 42 + 14 = 56 and needs the import's 60.
QSize progressSize(ProgressWindow::Kind kind) {
    return kind == ProgressWindow::Kind::Import ? QSize(107, 60) : QSize(107, 33);
}

} // namespace

const QString ProgressWindow::kToCsvTitle = QStringLiteral("Converting File");
const QString ProgressWindow::kFromCsvTitle = QStringLiteral("Converting File from .CSV");
const QString ProgressWindow::kBuildingText = QStringLiteral("Building the keys...");
const QString ProgressWindow::kCancellingText = QStringLiteral("Cancelling...");

ProgressWindow::ProgressWindow(QWidget* parent, Kind kind, int sliceMilliseconds)
    : SecondaryWindow(parent, kind == Kind::Import ? kFromCsvTitle : kToCsvTitle,
                      progressSize(kind), progressLayout(kind),
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      kind_(kind), sliceMilliseconds_(sliceMilliseconds) {
    setWindowModality(Qt::ApplicationModal);
    display(0);
    if (kind_ == Kind::Import) {
        auto* cancel = control<QPushButton>(u"?CANCEL");
        // Qt makes a dialog's push buttons auto-default, so without this Enter could press Cancel
        // and end the import.
        cancel->setAutoDefault(false);
        connect(cancel, &QPushButton::clicked, this, &ProgressWindow::requestCancel);
    }
}

void ProgressWindow::display(std::uint32_t COUNT) {
    shown_ = COUNT;
    const std::string text =
        catalogue::formatNumber(catalogue::NumberPicture{8}, static_cast<std::int64_t>(COUNT));
    control<QLabel>(u"?COUNT")->setText(QString::fromStdString(text).trimmed());
    // The export's layout has no bar, so the lookup gives null there.
    if (auto* bar = control<QProgressBar>(u"?PROGRESS")) {
        bar->setValue(static_cast<int>(share_));
    }
}

int ProgressWindow::shownShare() const {
    const auto* bar = control<QProgressBar>(u"?PROGRESS");
    return bar != nullptr ? bar->value() : 0;
}

void ProgressWindow::start() {
    show();
    // Paint the window before the first record, then start the first slice.
    QCoreApplication::processEvents();
    slice_.start();
}

void ProgressWindow::serveEvents() {
    // With a slice of 30 ms, a report 12 ms after the last drawing returns here and its value
    // waits in count_ or share_; one at 30 ms is drawn. A timer not yet started counts as a passed
    // slice.
    if (slice_.isValid() && slice_.elapsed() < sliceMilliseconds_) {
        return;
    }
    display(count_);
    QCoreApplication::processEvents();
    // Restarted after the events, so that time spent handling them is not taken from the next
    // slice of work.
    slice_.start();
}

void ProgressWindow::showCount(std::uint32_t COUNT) {
    count_ = COUNT;
    serveEvents();
}

void ProgressWindow::showShare(std::uint32_t percent) {
    share_ = std::min<std::uint32_t>(percent, 100);
    serveEvents();
}

void ProgressWindow::showBuilding() {
    share_ = 0;
    display(count_);
    // A cancel already asked for keeps its own text on the label.
    if (!cancelRequested_) {
        control<QLabel>(u"?CONVERTING")->setText(kBuildingText);
    }
    QCoreApplication::processEvents();
    slice_.start();
}

void ProgressWindow::requestCancel() {
    if (kind_ != Kind::Import || cancelRequested_) {
        return;
    }
    cancelRequested_ = true;
    control<QPushButton>(u"?CANCEL")->setEnabled(false);
    control<QLabel>(u"?CONVERTING")->setText(kCancellingText);
}

void ProgressWindow::reject() {
    requestCancel();
}

void ProgressWindow::finish() {
    // Records reported within the last unfinished slice have not been drawn yet, so the final
    // count is put up without asking the timer.
    display(count_);
    done(QDialog::Accepted);
}

} // namespace shv::mainwindow::conversions
