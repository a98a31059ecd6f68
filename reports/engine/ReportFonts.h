#pragma once

#include "reports/engine/ReportLayout.h"

#include <QFont>

namespace shv::reports {

// The font of a layout item at report scale: the family the layout names, mapped to its
// installed metric-compatible font, sized in thousandths of an inch (a point is 1/72 inch).
QFont reportFont(const ReportFont& font);

// Thousandths of an inch in a point size.
int pointsToUnits(double points);

} // namespace shv::reports
