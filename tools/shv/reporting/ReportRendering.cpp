/*
 * Runs one of the program's reports without a window and writes its pages to a PDF. renderReport
 * finds the report by name, opens the catalogue, fills in the custom choices when they apply, and
 * then starts a ReportRun whose interactive steps are replaced by callbacks. Those callbacks pass
 * their results back through the local variables failed, written and pages, which decide the final
 * message and exit status. Listing the reports needs neither the catalogue nor a Qt application.
 */
#include "tools/shv/reporting/ReportRendering.h"

#include "catalogue/BookRecord.h"
#include "catalogue/CatalogueFile.h"
#include "reports/KnownReports.h"
#include "reports/ReportGlobals.h"
#include "reports/custom/CustomReport.h"
#include "reports/engine/ReportEngine.h"
#include "reports/run/ReportRun.h"
#include "tools/shv/Engine.h"
#include "tools/shv/ExitCode.h"

#include <QApplication>
#include <memory>

namespace shv::tool {

namespace {

// A widget application on the offscreen platform, made once for the process.
void ensureApplication() {
    // Qt allows one application object per process, so an existing one is kept and used.
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // Qt picks its platform plugin while the application is constructed, so setting this any later
    // would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, which must therefore live as long as it
    // does; hence the statics.
    static int argc = 1;
    static char name[] = "shv";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

int listReports(const Console& console) {
    for (const reports::KnownReport& report : reports::knownReports()) {
        console.print(report.name.toStdString() + "  " + report.summary.toStdString());
    }
    return kExitOk;
}

} // namespace

int renderReport(const ReportCommandRequest& request, const Console& console) {
    if (request.list) {
        return listReports(console);
    }
    const reports::KnownReport* known = reports::findReport(QString::fromStdString(request.name));
    if (known == nullptr) {
        console.message("report: no report named '" + request.name + "' (shv report --list)");
        return kExitUsage;
    }

    Engine engine;
    std::string path;
    if (storage::Status s = engine.catalogueFilePath(request.file, path); !s) {
        console.message("report: cannot open " + request.file + ": " + statusText(s));
        return kExitUsage;
    }
    catalogue::BookRecord MOV;
    storage::DeclaredFile REELVARIUM;
    catalogue::declareReelvarium(REELVARIUM, MOV, path);
    // The tool opens the catalogue itself, as the main window holds it for the program's
    // report runs: a missing or damaged file is reported here instead of by a window.
    if (storage::Status s = engine.files().open(REELVARIUM, catalogue::kCatalogueOpenMode); !s) {
        console.message("report: cannot open " + path + ": " + statusText(s));
        return kExitUsage;
    }

    // Made only now, so that an unknown report name or an unusable catalogue is reported without
    // starting Qt.
    ensureApplication();
    if (known->name == QLatin1String("CUSTOMREPORT2")) {
        reports::CustomReportChoices& choices = reports::customChoices();
        // customChoices returns a reference to state outside this function, so earlier choices are
        // cleared before the request's are put in.
        choices = {};
        choices.CUSTOMKEY = request.sort;
        choices.RANGELOW = request.from;
        choices.RANGEHIGH = request.to;
        choices.PRINTBIGREVIEW = request.notes ? 1 : 0;
        // Empty parts are skipped: "title,,author" chooses two fields, and an absent --fields
        // chooses none here.
        for (const QString& field :
             QString::fromStdString(request.fields).split(',', Qt::SkipEmptyParts)) {
            if (!reports::choosePrintedField(choices, field.trimmed().toStdString())) {
                console.message("report: --fields: no field named '" + field.toStdString() +
                                "' (title, author, location, edition, category, condition, "
                                "publisher, rating, review, printdate, value, length, isbn, "
                                "copydate, custom1, custom2)");
                (void)engine.files().close(REELVARIUM);
                return kExitUsage;
            }
        }
    }
    const reports::ReportProcedure procedure = known->make();
    bool failed = false;
    bool written = false;
    int pages = 0;
    reports::ReportRunSteps steps;
    steps.timerInterval = 0;
    // Answers the page range question from the request; without --pages both ends are -1, which
    // stands for all pages.
    steps.askPageRange = [&request](QWidget*) {
        return reports::PageRangeChoice{true, request.firstPage, request.lastPage};
    };
    steps.preview = [](reports::PrintPreviewQueue&, QWidget*) {
        return reports::kResponseCompleted; // straight on to the PDF
    };
    steps.print = [&](const reports::PrintPreviewQueue& queue, QWidget*) {
        // The queue holds one record per page. With none, written stays false and the message is
        // chosen after the run.
        pages = static_cast<int>(queue.records());
        if (pages == 0) {
            return;
        }
        QString error;
        if (!reports::writePdf(queue, QString::fromStdString(request.pdf), &error)) {
            console.message("report: " + error.toStdString());
            failed = true;
            return;
        }
        written = true;
    };
    // Takes the place of a warning window: the text goes to the console along with the engine's
    // last error, and failed makes the exit status 2.
    steps.warn = [&](int number, const QString& text, QWidget*) {
        const std::string what = number == 35 ? "Record Retrieval Error" : "View Open Error";
        console.message(
            "report: " + what + (text.isEmpty() ? "" : " (" + text.toStdString() + ")") + ": " +
            statusText(storage::Status::failure(engine.files().lastError().ERRORCODE())));
        failed = true;
    };
    steps.engineFailed = [&](const QString& text, QWidget*) {
        console.message("report: " + text.toStdString());
        failed = true;
    };

    // The tool holds the catalogue open for the run, as the main window does.
    const std::int32_t usedBefore = reports::REELVARIUM.USED;
    reports::REELVARIUM.USED += 1;
    {
        // The inner block destroys the run before the catalogue is closed, because the run is
        // given the engine's files, REELVARIUM and MOV. The callbacks moved into it hold
        // references to locals of this function, which outlive it.
        reports::ReportRun run({engine.files(), REELVARIUM, MOV, nullptr}, procedure,
                               std::move(steps));
        run.run();
    }
    reports::REELVARIUM.USED = usedBefore;
    (void)engine.files().close(REELVARIUM);

    // A failure wins even if a PDF was written; its message has already been printed by the
    // callback.
    if (failed) {
        return kExitUsage;
    }
    if (!written) {
        // Having nothing to print is not an error, so the exit status is 0. The first text is used
        // when --pages was given, since firstPage is then at least 1 and otherwise -1.
        console.message(pages == 0 && request.firstPage > 0
                            ? "report: the report has no page in the range asked for; no PDF "
                              "written"
                            : "report: no book to report; no PDF written");
        return kExitOk;
    }
    console.print(request.pdf + ": " + std::to_string(pages) + (pages == 1 ? " page" : " pages"));
    return kExitOk;
}

} // namespace shv::tool
