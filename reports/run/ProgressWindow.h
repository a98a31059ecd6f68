#pragma once

#include "platform/ControlTable.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace shv::reports {

// PROGRESSWINDOW: the small window a report run shows while it walks the catalogue, with its
// timer. The run drives it: it sets the texts and the bar, and does one slice of its work on
// every tick of the timer. Cancel (or the window's close box) rejects the window.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);
    ~ProgressWindow() override;

    static constexpr int kTimerInterval = 10; // one hundredth of a second

    void setUserString(const QString& text);
    void setThermometer(int percent);
    void setPercentText(const QString& text);
    QString percentText() const;
    int thermometer() const;

    // The timer of the window: ticks at `intervalMs` once started.
    void startTicking(int intervalMs);
    void stopTicking();

    const platform::ControlTable& controls() const { return *controls_; }

signals:
    void timerTick();
    void opened();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<platform::ControlTable> controls_;
    QLabel* userString_ = nullptr;
    QProgressBar* thermometer_ = nullptr;
    QLabel* percentText_ = nullptr;
    QTimer timer_;
    bool openedOnce_ = false;
};

} // namespace shv::reports
