#pragma once

#include "tools/shv/ReportHook.h"

namespace shv::tool {

// shv report, rendered through the report engine and the report run with Qt's offscreen
// platform: the program's own report, written as a PDF instead of shown in a preview.
int renderReport(const ReportCommandRequest& request, const Console& console);

} // namespace shv::tool
