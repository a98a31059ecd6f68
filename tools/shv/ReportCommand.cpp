// shv report FILE NAME [--pages FROM-TO] [custom report choices] --pdf OUT.pdf, and
// shv report --list.
#include "tools/shv/Commands.h"
#include "tools/shv/ExitCode.h"
#include "tools/shv/ReportHook.h"

#include <charconv>
#include <string_view>

namespace shv::tool {

namespace {

// One pointer for the whole process, null until setReportRenderer is called; runReport reads it at
// the time of the call.
ReportRenderer renderer = nullptr;

// "FROM-TO" with FROM >= 1 and TO >= FROM; "FROM-" runs to the last page.
bool parsePages(std::string_view text, std::int32_t& first, std::int32_t& last) {
    // The split is at the first dash, so "3-7" gives 3 and 7, while "-7" has no first page and is
    // refused.
    const auto dash = text.find('-');
    if (dash == std::string_view::npos || dash == 0) {
        return false;
    }
    auto number = [](std::string_view digits, std::int32_t& value) {
        if (digits.empty()) {
            return false;
        }
        const auto [end, fault] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole text must be used up, so "3x" fails, as does a number too large for 32 bits.
        // from_chars accepts a minus sign, so the test for at least 1 is what refuses the second
        // half of "3--5".
        return fault == std::errc() && end == digits.data() + digits.size() && value >= 1;
    };
    if (!number(text.substr(0, dash), first)) {
        return false;
    }
    const std::string_view rest = text.substr(dash + 1);
    if (rest.empty()) {
        // An open end is passed on as -1, so "4-" gives 4 and -1.
        last = -1;
        return true;
    }
    return number(rest, last) && last >= first;
}

} // namespace

void setReportRenderer(ReportRenderer installed) {
    renderer = installed;
}

int runReport(const ParsedArguments& arguments, const Console& console) {
    ReportCommandRequest request;
    request.list = arguments.has("list");
    // With --list no file, name or --pdf is asked for, and the request keeps its defaults.
    if (!request.list) {
        request.file = arguments.positional().at(0);
        request.name = arguments.positional().at(1);
        const auto pdf = arguments.value("pdf");
        if (!pdf || pdf->empty()) {
            console.message("report: give --pdf OUT.pdf, the file to write");
            return kExitUsage;
        }
        request.pdf = *pdf;
        request.sort = arguments.value("sort").value_or("");
        request.from = arguments.value("from").value_or("");
        request.to = arguments.value("to").value_or("");
        request.fields = arguments.value("fields").value_or("");
        request.notes = arguments.has("notes");
        if (const auto pages = arguments.value("pages")) {
            if (!parsePages(*pages, request.firstPage, request.lastPage)) {
                console.message("report: --pages takes FROM-TO, page numbers from 1 (\"" + *pages +
                                "\")");
                return kExitUsage;
            }
        }
    }
    // Tested after the arguments, so a faulty command line gets its own message even in a build
    // that has no renderer.
    if (renderer == nullptr) {
        console.message("report: this shv was built without reports (the desktop parts)");
        return kExitUsage;
    }
    return renderer(request, console);
}

} // namespace shv::tool
