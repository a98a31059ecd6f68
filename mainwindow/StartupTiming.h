#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace shv::mainwindow {

// For the start-up benchmark only: when the environment variable SHELVARIUM_TIME_FIRST_BOOK is
// set, the program prints how long it took from its start to the first paint of the list after
// the first load, and its peak memory then, and quits. Normal runs never set it.
constexpr const char* kTimeFirstBookVariable = "SHELVARIUM_TIME_FIRST_BOOK";
bool timingFirstBook();

class FirstBookTimer : public QObject {
    Q_OBJECT

public:
    FirstBookTimer(const QElapsedTimer& sinceStart, QWidget* list);

    // The first load has displayed its book: the next paint of the list shows it.
    void loadFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer sinceStart_;
    QWidget* list_;
    bool loaded_ = false;
    bool reported_ = false;
};

// The process's peak resident memory in kibibytes (0 where the system does not say).
long peakResidentKiB();

} // namespace shv::mainwindow
