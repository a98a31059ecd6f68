/*
 * Turns a menu label into a report run. The label is checked against a list built from the report
 * modules' own names; then the custom options dialog, a label sheet or a sorted listing runs over
 * the open catalogue. Unless the dialog was cancelled, the catalogue is loaded again, because the
 * run leaves its table closed. Captions come from the shared settings and are read anew for a
 * listing or custom report.
 */
#include "mainwindow/reportsmenu/ReportsMenu.h"

#include "catalogue/OpenCatalogue.h"
#include "catalogue/SettingsVariables.h"
#include "mainwindow/FieldCaptions.h"
#include "reports/custom/CustomOptions.h"
#include "reports/labels/LabelSheets.h"
#include "reports/listings/SortedListings.h"

#include <algorithm>
#include <string>

namespace shv::mainwindow {

namespace {

constexpr QStringView kCustomReport = u"?CUSTOMREPORT";

// The procedure a menu item runs: the item's label without its question mark, except for the
// date-given listing, whose item is named after the given date.
std::string procedureName(QStringView label) {
    if (label == u"?JUSTGIVENDATEREPORT") {
        return "JUSTDATEGIVENREPORT";
    }
    // For example, "?AVERY5160" gives "AVERY5160".
    return label.mid(1).toString().toStdString();
}

reports::FieldCaptions currentCaptions() {
    reports::FieldCaptions captions;
    // Captions are numbered from 1 to 18; element 0 is not set here.
    for (int n = 1; n <= 18; ++n) {
        captions[static_cast<std::size_t>(n)] = fieldCaption(catalogue::settingsVariables(), n);
    }
    return captions;
}

// The sort-field names the main window keeps in FIELDQUEUE.
std::vector<std::string> sortFieldNames(const catalogue::OpenCatalogue& catalogue) {
    const auto& FIELDQUEUE = catalogue.lists().FIELDQUEUE;
    std::vector<std::string> names;
    // Queue positions count from 1, so the last one equals records(); an empty queue gives an
    // empty list.
    for (std::size_t position = 1; position <= FIELDQUEUE.records(); ++position) {
        names.push_back(FIELDQUEUE.peek(position)->FIELD.text());
    }
    return names;
}

// Runs the procedure; false when the custom report's options dialog was cancelled.
bool runProcedure(catalogue::OpenCatalogue& catalogue, QWidget* parent, QStringView label,
                  const reports::ReportRunSteps& steps) {
    const reports::ReportCatalogue reportCatalogue{catalogue.files(), catalogue.REELVARIUM(),
                                                   catalogue.MOV(), parent};
    // The custom report goes through its options dialog, which gets the run steps in its context.
    // Whether the user cancelled is read from the shared choices after it returns.
    if (label == kCustomReport) {
        reports::CustomOptionsContext context{reportCatalogue, currentCaptions(),
                                              sortFieldNames(catalogue), steps};
        reports::CUSTOMOPTIONS(context);
        return reports::customChoices().CANCELPRINT == 0;
    }
    const std::string name = procedureName(label);
    reports::ReportProcedure procedure = reports::labelSheet(name);
    // Sheets are tried first, and an empty name in the answer means that this is no sheet.
    // Captions are therefore gathered for listings and not for sheets.
    if (procedure.name.isEmpty()) {
        procedure = reports::sortedListing(name, currentCaptions());
    }
    reports::ReportRun run(reportCatalogue, procedure, steps);
    run.run();
    return true;
}

} // namespace

const std::vector<QString>& reportCommandLabels() {
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const std::vector<QString> labels = [] {
        std::vector<QString> made{kCustomReport.toString()};
        for (const std::string_view name : reports::sortedListingNames()) {
            // This renaming is the reverse of the one in procedureName(). The two must change
            // together, or the item's label would no longer lead to its procedure.
            made.push_back(name == "JUSTDATEGIVENREPORT"
                               ? QStringLiteral("?JUSTGIVENDATEREPORT")
                               : QLatin1Char('?') + QString::fromLatin1(name.data(), name.size()));
        }
        for (const std::string_view name : reports::labelSheetNames()) {
            made.push_back(QLatin1Char('?') + QString::fromLatin1(name.data(), name.size()));
        }
        return made;
    }();
    return labels;
}

bool runReportCommand(catalogue::OpenCatalogue& catalogue, QWidget* parent, QStringView label,
                      const std::function<void()>& loadStep) {
    return runReportCommand(catalogue, parent, label, loadStep,
                            reports::programSteps(catalogue.files()));
}

bool runReportCommand(catalogue::OpenCatalogue& catalogue, QWidget* parent, QStringView label,
                      const std::function<void()>& loadStep, const reports::ReportRunSteps& steps) {
    const auto& labels = reportCommandLabels();
    // An unknown label must stop here, since runProcedure() would go on to look it up as a sheet
    // or listing name.
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) {
        return false;
    }
    // A cancelled options dialog skips the load but the command still returns true, because the
    // label was one of these items.
    if (runProcedure(catalogue, parent, label, steps)) {
        if (loadStep) {
            loadStep();
        } else {
            (void)catalogue.OPENREELVARIUM();
        }
    }
    return true;
}

} // namespace shv::mainwindow
