#pragma once

#include "reports/run/ReportRun.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

class QWidget;

namespace shv::catalogue {
class OpenCatalogue;
}

namespace shv::mainwindow {

// The items of the Reports and Labels menus: "?CUSTOMREPORT", "?PRINTTITLELIST", the fifteen
// other listings, then the six label sheets ("?AVERY5160", ...).
const std::vector<QString>& reportCommandLabels();

// Runs the procedure of a Reports or Labels menu item over the open catalogue (its table and
// record buffer; the run closes the table when it ends), with `parent` owning the run's
// windows and the listings' captions taken from the settings. Then the load step runs
// (`loadStep`, the catalogue's own OPENREELVARIUM when none is given), after the custom
// report only when its options dialog was not cancelled. False, with nothing done, when the
// label is none of these items.
bool runReportCommand(catalogue::OpenCatalogue& catalogue, QWidget* parent, QStringView label,
                      const std::function<void()>& loadStep = {});
// The same with the run's windows given (the page range, the preview, the printer).
bool runReportCommand(catalogue::OpenCatalogue& catalogue, QWidget* parent, QStringView label,
                      const std::function<void()>& loadStep, const reports::ReportRunSteps& steps);

} // namespace shv::mainwindow
