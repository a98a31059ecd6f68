#pragma once

#include "tools/shv/Console.h"

#include <cstdint>
#include <string>

namespace shv::tool {

// shv report: what the command line asks for. The rendering lives in the report library,
// which only a build with the desktop parts has; that build's program installs it here.
struct ReportCommandRequest {
    bool list = false;           // --list: name the reports
    std::string file;            // the catalogue
    std::string name;            // the report
    std::string pdf;             // --pdf OUT.pdf
    std::int32_t firstPage = -1; // --pages FROM-TO; -1/-1: all pages
    std::int32_t lastPage = -1;
    // The custom report's choices: --sort FIELD (a field's name), --from A --to B (the range),
    // --fields f1,f2,... (the fields to print) and --notes.
    std::string sort;
    std::string from;
    std::string to;
    std::string fields;
    bool notes = false;
};

using ReportRenderer = int (*)(const ReportCommandRequest& request, const Console& console);

// Installs the renderer (nullptr: this build has none, and the command says so).
void setReportRenderer(ReportRenderer renderer);

} // namespace shv::tool
