#pragma once

#include "reports/run/ReportProcedure.h"

namespace shv::reports {

// The demonstration report: every book not marked deleted, in title order, one line each with
// its title and author, under a heading and column captions, "Page #" and the page number at
// the foot of every page. It exercises the engine and the run end to end.
ReportProcedure titleListing();

} // namespace shv::reports
