// shv: the command-line tool for catalogue files.
#include "tools/shv/Commands.h"
#include "tools/shv/ReportHook.h"

#ifdef SHV_WITH_REPORTS
#include "tools/shv/reporting/ReportRendering.h"
#endif

#include <string>
#include <vector>

int main(int argc, char** argv) {
#ifdef SHV_WITH_REPORTS
    // Must come before runTool: the report command calls the renderer installed by then, and
    // refuses to run when there is none.
    shv::tool::setReportRenderer(&shv::tool::renderReport);
#endif
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return shv::tool::runTool(arguments, shv::tool::Console{});
}
