#include "mainwindow/StartupTiming.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <cstdio>

namespace shv::mainwindow {

bool timingFirstBook() {
    return qEnvironmentVariableIsSet(kTimeFirstBookVariable);
}

FirstBookTimer::FirstBookTimer(const QElapsedTimer& sinceStart, QWidget* list)
    : sinceStart_(sinceStart), list_(list) {
    list_->installEventFilter(this);
}

void FirstBookTimer::loadFinished() {
    loaded_ = true;
    list_->update();
}

bool FirstBookTimer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::Paint && loaded_ && !reported_) {
        reported_ = true;
        const bool result = QObject::eventFilter(watched, event);
        // The paint has been handed on: report once it is done, then leave.
        QMetaObject::invokeMethod(
            this,
            [this] {
                std::printf("first book displayed after %lld ms, peak memory %ld KiB\n",
                            static_cast<long long>(sinceStart_.elapsed()), peakResidentKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
        return result;
    }
    return QObject::eventFilter(watched, event);
}

long peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return 0;
    }
    // The file reports no size, so it is read whole rather than line by line up to its end.
    const QByteArray text = status.readAll();
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return 0;
}

} // namespace shv::mainwindow
