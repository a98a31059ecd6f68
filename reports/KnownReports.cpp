#include "reports/KnownReports.h"

#include "reports/demo/TitleListing.h"

#include <array>

namespace shv::reports {

std::span<const KnownReport> knownReports() {
    static const std::array<KnownReport, 1> reports = {{
        {QStringLiteral("TITLELISTING"),
         QStringLiteral("every book in title order: title and author, one line each"),
         &titleListing},
    }};
    return reports;
}

const KnownReport* findReport(const QString& name) {
    for (const KnownReport& report : knownReports()) {
        if (report.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &report;
        }
    }
    return nullptr;
}

} // namespace shv::reports
