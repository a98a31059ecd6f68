#pragma once

#include "catalogue/BookRecord.h"
#include "reports/PageImages.h"
#include "reports/ReportGlobals.h"
#include "reports/run/ProgressCount.h"
#include "reports/run/ReportProcedure.h"
#include "storage/Status.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileInterface.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace shv::reports {

class BookView;
class ProgressWindow;

// The catalogue a report run reads: the file interface, the declared book table REELVARIUM and
// its record buffer MOV (the main window's), and the window that owns the run's windows.
struct ReportCatalogue {
    storage::FileInterface& files;
    storage::DeclaredFile& REELVARIUM;
    catalogue::BookRecord& MOV;
    QWidget* parent = nullptr;
};

// The page range the user chose: PRINTOK and PRINTPROPFROM/PRINTPROPTO (-1/-1: all pages).
struct PageRangeChoice {
    bool PRINTOK = true;
    std::int32_t PRINTPROPFROM = -1;
    std::int32_t PRINTPROPTO = -1;
};

// The steps of a run that open windows of their own. The defaults are the page-range dialog,
// the print preview, the print dialog and the standard warnings; the command-line tool and
// the tests put their own in.
struct ReportRunSteps {
    std::function<PageRangeChoice(QWidget* parent)> askPageRange;
    // Shows the pages; returns 1 when the user chose Print, else 2.
    std::function<std::int32_t(PrintPreviewQueue& pages, QWidget* parent)> preview;
    // Sends the pages to a printer.
    std::function<void(const PrintPreviewQueue& pages, QWidget* parent)> print;
    // A standard warning: 35 "Record Retrieval Error" (with the file name), 36 "View Open
    // Error".
    std::function<void(int number, const QString& text, QWidget* parent)> warn;
    // A failure of the report engine itself (a page that cannot be stored).
    std::function<void(const QString& text, QWidget* parent)> engineFailed;
    // Called once the progress window is open and after every slice (tests watch the window
    // here and may press its Cancel button).
    std::function<void(ProgressWindow& window)> afterSlice;
    // The interval of the progress window's timer in milliseconds: one hundredth of a second
    // in the program; 0 runs the slices back to back (the command-line tool, which has no
    // window to keep responsive but serves the event loop between slices all the same).
    int timerInterval = 10;
};

// The steps the program uses: PRINTPAGES, REPORTPREVIEW, the print dialog, STANDARDWARNING
// (reporting the last error of `files`).
ReportRunSteps programSteps(storage::FileInterface& files);

// The run that every report procedure follows: the catalogue opened when no other run uses it,
// the view over one key under a filter, the progress window with its timer slices of
// RECORDSPERCYCLE books, the page range, the rendered pages, the preview and printing, and the
// closing steps. GLOBALRESPONSE tells the caller how it ended.
class ReportRun {
public:
    ReportRun(ReportCatalogue catalogue, const ReportProcedure& procedure, ReportRunSteps steps);
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    // Runs the report to its end.
    void run();

    // What the run did, for the caller and the tests.
    std::int32_t LOCALRESPONSE = kResponseCancelled;
    const ProgressCount& progress() const { return progress_; }
    const std::vector<std::string>& sentOptions() const { return sentOptions_; }
    bool previewShown() const { return previewShown_; }
    bool printed() const { return printed_; }
    int pagesRendered() const { return pagesRendered_; }

private:
    void sendOption(const char* option);
    void windowOpened();
    // GETNEXTRECORD and VALIDATERECORD until a valid record is read or the walk is over; true
    // when the record buffer holds a valid record.
    bool readValidRecord();
    void GETNEXTRECORD();
    void VALIDATERECORD();
    void timerTick();
    void closeProgressWindow(bool completed);
    void finishWalk();
    void PROCEDURERETURN();

    ReportCatalogue catalogue_;
    const ReportProcedure& procedure_;
    ReportRunSteps steps_;

    BindingScope scope_;
    std::unique_ptr<BookView> view_;
    ReportEngine engine_;
    PrintPreviewQueue PRINTPREVIEWQUEUE;
    ProgressWindow* window_ = nullptr;
    ProgressCount progress_;
    std::uint8_t RECORDSTATUS = 0;
    bool FILESOPENED = false;
    bool walking_ = false;
    bool pageRangeCancelled_ = false;
    bool windowClosed_ = false;

    std::vector<std::string> sentOptions_;
    bool previewShown_ = false;
    bool printed_ = false;
    int pagesRendered_ = 0;
};

} // namespace shv::reports
