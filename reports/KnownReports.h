#pragma once

#include "reports/run/ReportProcedure.h"

#include <QString>
#include <functional>
#include <span>

namespace shv::reports {

// The reports that can be run by name (the command-line tool lists and runs these).
struct KnownReport {
    QString name;
    QString summary;
    std::function<ReportProcedure()> make;
};

std::span<const KnownReport> knownReports();
// The report of that name (letters in any case); null when there is none.
const KnownReport* findReport(const QString& name);

} // namespace shv::reports
