#pragma once

#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportLayout.h"
#include "reports/view/BindingScope.h"

#include <QString>
#include <functional>
#include <string>

namespace shv::reports {

// What one report procedure brings to the shared run: its name, the key that orders the walk,
// the filter that selects the books, its layout and how it renders a book.
struct ReportProcedure {
    QString name;       // "JUSTTITLEREPORT"
    std::string key;    // "MOV:TITLEKEYKEY"; empty: record order
    std::string filter; // "MOV:Deleted = 0"
    ReportLayout layout;
    // Makes the report's own variables known (field captions, range limits); optional.
    std::function<void(BindingScope&)> bindVariables;
    // Renders the bands of one book; the default renders the band "detail".
    std::function<bool(ReportEngine&)> renderBook;
    // Renders the closing band after the walk (the totals of the value listing); optional.
    std::function<bool(ReportEngine&)> renderClosing;
};

} // namespace shv::reports
