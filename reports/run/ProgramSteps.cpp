/*
 * Supplies the callbacks through which a report run reaches the user: page range, preview,
 * printing and messages. The run calls print only after preview has returned the response for
 * printing, and both work on the same stored pages.
 */
#include "platform/MessageBox.h"
#include "reports/pagerange/PageRange.h"
#include "reports/preview/ReportPreview.h"
#include "reports/run/ReportRun.h"
#include "services/StandardWarning.h"

#include <QPrintDialog>
#include <QPrinter>

namespace shv::reports {

namespace {

// Cancelling the print dialog returns without a message; only a failed drawing is reported.
void printPages(const PrintPreviewQueue& pages, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    // Full page puts the drawing origin at the paper's corner instead of the printable area's.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, static_cast<int>(pages.records()));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!drawStoredPages(pages, printer)) {
        platform::MessageRequest box;
        box.text = QStringLiteral("The pages could not be sent to the printer.");
        box.caption = QStringLiteral("Print");
        box.icon = platform::MessageIcon::Warning;
        box.buttons = platform::ButtonOk;
        box.defaultButton = platform::ButtonOk;
        platform::showMessage(parent, box);
    }
}

} // namespace

// The warn step keeps a reference to files, so files must outlive the returned steps.
ReportRunSteps programSteps(storage::FileInterface& files) {
    ReportRunSteps steps;
    steps.askPageRange = [](QWidget* parent) {
        PRINTPAGES(parent);
        // PRINTPAGES leaves its answer in globals, which are copied at once into the value the run
        // receives.
        return PageRangeChoice{PRINTOK == 1, PRINTPROPFROM, PRINTPROPTO};
    };
    steps.preview = [](PrintPreviewQueue& pages, QWidget* parent) {
        return REPORTPREVIEW(pages, parent);
    };
    steps.print = printPages;
    steps.warn = [&files](int number, const QString& text, QWidget* parent) {
        services::STANDARDWARNING(services::warningContext(files, parent), number, text);
    };
    steps.engineFailed = [](const QString& text, QWidget* parent) {
        platform::MessageRequest box;
        box.text = text;
        box.caption = QStringLiteral("Report");
        box.icon = platform::MessageIcon::Warning;
        box.buttons = platform::ButtonOk;
        box.defaultButton = platform::ButtonOk;
        platform::showMessage(parent, box);
    };
    return steps;
}

} // namespace shv::reports
