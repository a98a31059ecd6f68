/*
 * Keeps the table of reports that can be started by name. The table is built on first use and
 * shared by listing and lookup. An entry holds a function that makes the report procedure, so
 * listing the names makes no report.
 */
#include "reports/KnownReports.h"

#include "reports/custom/CustomReport.h"
#include "reports/demo/TitleListing.h"
#include "reports/labels/LabelSheets.h"
#include "reports/listings/SortedListings.h"

#include <vector>

namespace shv::reports {

namespace {

std::vector<KnownReport> makeKnownReports() {
    std::vector<KnownReport> reports;
    reports.push_back({QStringLiteral("TITLELISTING"),
                       QStringLiteral("every book in title order: title and author, one line "
                                      "each (demonstration)"),
                       &titleListing});
    for (const std::string_view name : sortedListingNames()) {
        // The lambda runs long after this loop has ended, so it captures its own copy of the name.
        const std::string listing(name);
        reports.push_back({QString::fromStdString(listing),
                           QStringLiteral("sorted listing, with the default field names"),
                           [listing] { return sortedListing(listing, defaultFieldCaptions()); }});
    }
    for (const std::string_view name : labelSheetNames()) {
        const std::string sheet(name);
        reports.push_back({QString::fromStdString(sheet),
                           QStringLiteral("label sheet: one label per book in title order"),
                           [sheet] { return labelSheet(sheet); }});
    }
    // customChoices() is called when the report is made, so choices set after the table was built
    // still count.
    reports.push_back({QStringLiteral("CUSTOMREPORT2"),
                       QStringLiteral("custom report: the chosen fields of the books in a range "
                                      "of one field (--sort, --from, --to, --fields, --notes)"),
                       [] { return customReport(customChoices(), defaultFieldCaptions()); }});
    return reports;
}

} // namespace

std::span<const KnownReport> knownReports() {
    // Built once and never changed afterwards, so spans and entry pointers handed out stay valid
    // until the program's static objects are destroyed.
    static const std::vector<KnownReport> reports = makeKnownReports();
    return reports;
}

const KnownReport* findReport(const QString& name) {
    // The first match wins: of two names differing only in case, the later could not be reached.
    for (const KnownReport& report : knownReports()) {
        if (report.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &report;
        }
    }
    return nullptr;
}

} // namespace shv::reports
