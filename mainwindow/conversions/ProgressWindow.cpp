#include "mainwindow/conversions/ProgressWindow.h"

#include "catalogue/Picture.h"
#include "mainwindow/secondary/ControlRow.h"

#include <QCoreApplication>
#include <QLabel>

namespace shv::mainwindow::conversions {

namespace {

using platform::ControlKind;
using secondary::ControlRow;

std::vector<platform::ControlDeclaration> progressLayout() {
    return {
        ControlRow(ControlKind::String, "?CONVERTING", 1, {4, 13, 0, 0})
            .text("Converting Record #:"),
        ControlRow(ControlKind::String, "?COUNT", 2, {74, 12, 24, 12})
            .picture("n8")
            .flags(platform::RightAligned),
    };
}

} // namespace

const QString ProgressWindow::kToCsvTitle = QStringLiteral("Converting File");
const QString ProgressWindow::kFromCsvTitle = QStringLiteral("Converting File from .CSV");
const QString ProgressWindow::kBuildingText = QStringLiteral("Building the keys...");

ProgressWindow::ProgressWindow(QWidget* parent, const QString& title)
    : SecondaryWindow(parent, title, QSize(107, 33), progressLayout(),
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowModality(Qt::ApplicationModal);
    display(0);
}

void ProgressWindow::display(std::uint32_t COUNT) {
    shown_ = COUNT;
    const std::string text =
        catalogue::formatNumber(catalogue::NumberPicture{8}, static_cast<std::int64_t>(COUNT));
    control<QLabel>(u"?COUNT")->setText(QString::fromStdString(text).trimmed());
}

void ProgressWindow::start() {
    show();
    // Paint the window before the first record, then start the first slice.
    QCoreApplication::processEvents();
    slice_.start();
}

void ProgressWindow::showCount(std::uint32_t COUNT) {
    count_ = COUNT;
    if (slice_.isValid() && slice_.elapsed() < kSliceMilliseconds) {
        return;
    }
    display(COUNT);
    QCoreApplication::processEvents();
    slice_.start();
}

void ProgressWindow::showBuilding() {
    display(count_);
    control<QLabel>(u"?CONVERTING")->setText(kBuildingText);
    QCoreApplication::processEvents();
}

void ProgressWindow::finish() {
    display(count_);
    done(QDialog::Accepted);
}

} // namespace shv::mainwindow::conversions
