#include "reports/run/ReportRun.h"

#include "reports/run/ProgressWindow.h"
#include "reports/view/BookView.h"
#include "services/CheckOpen.h"
#include "storage/Status.h"

#include <QCoreApplication>

namespace shv::reports {

ReportRun::ReportRun(ReportCatalogue catalogue, const ReportProcedure& procedure,
                     ReportRunSteps steps)
    : catalogue_(catalogue), procedure_(procedure), steps_(std::move(steps)) {}

ReportRun::~ReportRun() = default;

void ReportRun::sendOption(const char* option) {
    std::string answer;
    // The catalogue's driver accepts the quick-scan texts and answers them with nothing.
    (void)catalogue_.files.send(catalogue_.REELVARIUM, option, answer);
    sentOptions_.emplace_back(option);
}

void ReportRun::run() {
    // 1. A fresh request and response; the run counts as cancelled until it completes.
    GLOBALREQUEST = 0;
    GLOBALRESPONSE = 0;
    LOCALRESPONSE = kResponseCancelled;

    // 2. The catalogue, opened by the first run that uses it.
    if (REELVARIUM.USED == 0) {
        const auto opened = services::CHECKOPEN(catalogue_.files, catalogue_.REELVARIUM,
                                                std::nullopt, std::nullopt, catalogue_.parent);
        if (opened == services::CheckOpenResult::ProgramEnded) {
            GLOBALRESPONSE = kResponseCancelled;
            return;
        }
    }
    ++REELVARIUM.USED;
    FILESOPENED = true;

    // 3. The binding scope: the book record's labels and the report's own variables.
    scope_.bindRecord(catalogue::kReelvarium, catalogue::recordBytes(catalogue_.MOV));
    if (procedure_.bindVariables) {
        procedure_.bindVariables(scope_);
    }

    // 4. The progress window.
    progress_ = ProgressCount{};
    ProgressWindow window(catalogue_.parent);
    window_ = &window;
    window.setThermometer(0);
    window.setPercentText(QStringLiteral("0% Completed"));
    window.setWindowTitle(QStringLiteral("Generating Report"));
    window.setUserString(QString());
    QObject::connect(&window, &ProgressWindow::opened, &window, [this] { windowOpened(); });
    QObject::connect(&window, &ProgressWindow::timerTick, &window, [this] { timerTick(); });
    // 8. Cancel, or the close box: the walk stops before its next slice.
    QObject::connect(&window, &QDialog::rejected, &window, [this] {
        walking_ = false;
        if (window_ != nullptr) {
            window_->stopTicking();
        }
        if (!windowClosed_) {
            LOCALRESPONSE = kResponseCancelled;
        }
    });

    // 5. The walk runs between the two quick-scan texts.
    sendOption("QUICKSCAN=on");

    // 6.-8. The window's own event loop runs the walk; Cancel or its close box reject it.
    window.exec();
    window.stopTicking();
    window_ = nullptr;
    if (!windowClosed_) {
        LOCALRESPONSE = kResponseCancelled; // closed some other way
    }

    // 9. After the window has closed.
    if (!pageRangeCancelled_) {
        finishWalk();
    } else {
        sendOption("QUICKSCAN=off");
    }
    PROCEDURERETURN();
}

void ReportRun::windowOpened() {
    // 6.1 The view over the report's key and filter.
    view_ = std::make_unique<BookView>(catalogue_.files, catalogue_.REELVARIUM);
    bool viewProblem = false;
    if (!view_->setOrder(procedure_.key).ok()) {
        viewProblem = true;
    }
    if (!view_->setFilter(procedure_.filter, scope_).ok()) {
        viewProblem = true;
    }
    if (viewProblem && steps_.warn) {
        steps_.warn(36, {}, window_);
    }
    if (!view_->open().ok() && steps_.warn) {
        steps_.warn(36, {}, window_);
    }

    // 6.2-6.3 The first valid record; none at all ends the run silently.
    if (!readValidRecord()) {
        closeProgressWindow(false);
        return;
    }

    // 6.4 The layout and the page range.
    if (!engine_.open(procedure_.layout, scope_)) {
        if (steps_.engineFailed) {
            steps_.engineFailed(engine_.errorText(), window_);
        }
        closeProgressWindow(false);
        return;
    }
    const PageRangeChoice range =
        steps_.askPageRange ? steps_.askPageRange(window_) : PageRangeChoice{};
    if (!range.PRINTOK) {
        LOCALRESPONSE = kResponseCancelled;
        pageRangeCancelled_ = true;
        closeProgressWindow(false);
        return;
    }
    // 6.5 The pages to store and the list that receives them.
    engine_.setPageRange(range.PRINTPROPFROM, range.PRINTPROPTO);
    engine_.setPageQueue(&PRINTPREVIEWQUEUE);
    walking_ = true;
    if (steps_.afterSlice) {
        steps_.afterSlice(*window_);
    }
    if (window_ != nullptr && walking_) {
        window_->startTicking(steps_.timerInterval);
    }
}

void ReportRun::GETNEXTRECORD() {
    const storage::Status read = view_->next();
    if (!read.ok()) {
        if (read.error != storage::error::kRecordNotAvailable && steps_.warn) {
            steps_.warn(35, QStringLiteral("Reelvarium"), window_);
        }
        LOCALRESPONSE = kResponseCancelled;
        return;
    }
    LOCALRESPONSE = kResponseCompleted;
    if (progress_.countRecord() && window_ != nullptr) {
        window_->setThermometer(progress_.THERMOMETER);
        window_->setPercentText(ProgressCount::percentText(progress_.THERMOMETER));
    }
}

void ReportRun::VALIDATERECORD() {
    RECORDSTATUS = LOCALRESPONSE == kResponseCancelled ? 1 : 0;
}

bool ReportRun::readValidRecord() {
    // The filter is the view's own, so the first record read is valid unless the walk is over.
    GETNEXTRECORD();
    VALIDATERECORD();
    return RECORDSTATUS == 0;
}

void ReportRun::timerTick() {
    if (!walking_ || window_ == nullptr) {
        return;
    }
    for (int i = 0; i < ProgressCount::RECORDSPERCYCLE; ++i) {
        // 7.1 The current book's bands.
        const bool rendered = procedure_.renderBook ? procedure_.renderBook(engine_)
                                                    : engine_.renderBand(QStringLiteral("detail"));
        if (!rendered) {
            walking_ = false;
            if (steps_.engineFailed) {
                steps_.engineFailed(engine_.errorText(), window_);
            }
            LOCALRESPONSE = kResponseCancelled;
            closeProgressWindow(false);
            return;
        }
        // 7.2-7.3 The next book, or the end of the walk.
        if (!readValidRecord()) {
            LOCALRESPONSE = kResponseCompleted;
            walking_ = false;
            closeProgressWindow(true);
            return;
        }
        LOCALRESPONSE = kResponseCancelled;
    }
    if (steps_.afterSlice) {
        steps_.afterSlice(*window_);
    }
}

void ReportRun::closeProgressWindow(bool completed) {
    walking_ = false;
    windowClosed_ = true;
    if (window_ != nullptr) {
        window_->stopTicking();
        if (completed) {
            window_->accept();
        } else {
            window_->reject();
        }
    }
}

void ReportRun::finishWalk() {
    sendOption("QUICKSCAN=off");
    if (engine_.isOpen() && procedure_.renderClosing) {
        if (!procedure_.renderClosing(engine_) && LOCALRESPONSE == kResponseCompleted) {
            if (steps_.engineFailed) {
                steps_.engineFailed(engine_.errorText(), catalogue_.parent);
            }
            LOCALRESPONSE = kResponseCancelled;
        }
    }
    if (LOCALRESPONSE == kResponseCompleted && engine_.isOpen()) {
        if (!engine_.finish()) {
            if (steps_.engineFailed) {
                steps_.engineFailed(engine_.errorText(), catalogue_.parent);
            }
            LOCALRESPONSE = kResponseCancelled;
        } else {
            pagesRendered_ = static_cast<int>(PRINTPREVIEWQUEUE.records());
            previewShown_ = true;
            GLOBALRESPONSE = steps_.preview ? steps_.preview(PRINTPREVIEWQUEUE, catalogue_.parent)
                                            : kResponseCancelled;
            if (GLOBALRESPONSE == kResponseCompleted) {
                if (steps_.print) {
                    steps_.print(PRINTPREVIEWQUEUE, catalogue_.parent);
                }
                printed_ = true;
            } else {
                // Closed without printing: the run ends as cancelled.
                LOCALRESPONSE = kResponseCancelled;
            }
        }
    }
    engine_.close(); // discards the stored pages and empties the page list
    PRINTPREVIEWQUEUE.clear();
}

void ReportRun::PROCEDURERETURN() {
    // 10. The closing steps.
    if (FILESOPENED) {
        FILESOPENED = false;
        --REELVARIUM.USED;
        if (REELVARIUM.USED == 0) {
            (void)catalogue_.files.close(catalogue_.REELVARIUM);
        }
    }
    GLOBALRESPONSE = LOCALRESPONSE == 0 ? kResponseCancelled : LOCALRESPONSE;
    engine_.close();
    if (view_) {
        view_->close();
    }
}

} // namespace shv::reports
