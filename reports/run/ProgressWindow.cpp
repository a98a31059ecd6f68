/*
 * Builds the fixed-size progress dialog and passes its events to the run that drives it. The
 * controls come from a declaration table and are looked up by label, after which the setters write
 * to them. The window does no report work itself: it emits opened once after its first show, and
 * timerTick for each timeout between startTicking and stopTicking.
 */
#include "reports/run/ProgressWindow.h"

#include "platform/DialogUnits.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace shv::reports {

namespace {

// Places are in dialog units, not pixels. The labels must match those the constructor looks up, or
// the pointers stay null and the setters do nothing.
std::vector<platform::ControlDeclaration> progressControls() {
    using platform::ControlKind;
    std::vector<platform::ControlDeclaration> declarations(4);
    declarations[0].label = QStringLiteral("?PROGRESS:USERSTRING");
    declarations[0].fieldNumber = 1;
    declarations[0].kind = ControlKind::String;
    declarations[0].place = QRect(0, 3, 141, 10);
    declarations[0].flags = platform::Centered;
    declarations[1].label = QStringLiteral("?PROGRESS:THERMOMETER");
    declarations[1].fieldNumber = 2;
    declarations[1].kind = ControlKind::Progress;
    declarations[1].place = QRect(15, 15, 111, 12);
    declarations[1].accessibleName = QStringLiteral("Progress");
    declarations[2].label = QStringLiteral("?PROGRESS:PCTTEXT");
    declarations[2].fieldNumber = 3;
    declarations[2].kind = ControlKind::String;
    declarations[2].place = QRect(0, 30, 141, 10);
    declarations[2].flags = platform::Centered;
    declarations[3].label = QStringLiteral("?PROGRESS:CANCEL");
    declarations[3].fieldNumber = 4;
    declarations[3].kind = ControlKind::Button;
    declarations[3].place = QRect(45, 42, 50, 15);
    declarations[3].text = QStringLiteral("Cancel");
    return declarations;
}

} // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PROGRESSWINDOW"));
    setWindowTitle(QStringLiteral("Progress..."));
    setFont(platform::windowFont());
    // The units are derived from the font, so the font has to be set first; window size and
    // controls then scale together.
    const platform::DialogUnits units(font());
    setFixedSize(units.size(QSize(142, 59)));
    controls_ = std::make_unique<platform::ControlTable>(this, progressControls(), units);
    userString_ = controls_->get<QLabel>(u"?PROGRESS:USERSTRING");
    thermometer_ = controls_->get<QProgressBar>(u"?PROGRESS:THERMOMETER");
    percentText_ = controls_->get<QLabel>(u"?PROGRESS:PCTTEXT");
    if (thermometer_ != nullptr) {
        // The bar takes the percentage directly, 0 to 100. Its own text is off because a separate
        // label shows the figure.
        thermometer_->setRange(0, 100);
        thermometer_->setValue(0);
        thermometer_->setTextVisible(false);
    }
    if (auto* cancel = controls_->get<QPushButton>(u"?PROGRESS:CANCEL")) {
        // Rejecting does not stop the timer here; the run listens for the rejected signal and
        // calls stopTicking.
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ProgressWindow::timerTick);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::setUserString(const QString& text) {
    if (userString_ != nullptr) {
        userString_->setText(text);
    }
}

void ProgressWindow::setThermometer(int percent) {
    if (thermometer_ != nullptr) {
        thermometer_->setValue(percent);
    }
}

void ProgressWindow::setPercentText(const QString& text) {
    if (percentText_ != nullptr) {
        percentText_->setText(text);
    }
}

QString ProgressWindow::percentText() const {
    return percentText_ != nullptr ? percentText_->text() : QString();
}

int ProgressWindow::thermometer() const {
    return thermometer_ != nullptr ? thermometer_->value() : 0;
}

void ProgressWindow::startTicking(int intervalMs) {
    timer_.start(intervalMs);
}

void ProgressWindow::stopTicking() {
    timer_.stop();
}

void ProgressWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show counts. A second opened signal would make the run build its view and ask
    // for the page range again.
    if (!openedOnce_) {
        openedOnce_ = true;
        // After the window is on the screen, as its open event.
        QTimer::singleShot(0, this, &ProgressWindow::opened);
    }
}

} // namespace shv::reports
