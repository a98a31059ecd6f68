/*
 * Ends a conversion command by turning its result into one line of output and an exit status. The
 * failed operation's name selects the wording, and the command's name decides how records handled
 * before the failure are described.
 */
#include "tools/shv/ConversionCommand.h"

#include "tools/shv/ExitCode.h"

namespace shv::tool {

namespace {

std::string_view failedStep(std::string_view operation) {
    if (operation == "OPEN") {
        return "cannot open";
    }
    if (operation == "CREATE") {
        return "cannot create";
    }
    if (operation == "NEXT") {
        return "cannot read";
    }
    if (operation == "BUILD") {
        return "cannot build the keys of";
    }
    if (operation == "CLOSE") {
        return "cannot close";
    }
    if (operation == "RENAME") {
        return "cannot replace";
    }
    return "cannot write"; // APPEND, FLUSH
}

} // namespace

int conversionOutcome(const Console& console, std::string_view command,
                      const exchange::ConversionResult& result) {
    if (result.ok()) {
        console.print(std::to_string(result.COUNT));
        return kExitOk;
    }
    const exchange::ConversionError& error = result.error;
    // The parenthesis opened here stays open until the optional status is added: code 90 with file
    // error code 522 gives "(90, status 522)", while a zero file error code gives just "(2)".
    std::string text = std::string(command) + ": " + std::string(failedStep(error.operation)) +
                       " " + error.file + ": " + error.text + " (" + std::to_string(error.code);
    if (error.fileErrorCode != 0) {
        text += ", status " + std::to_string(error.fileErrorCode);
    }
    text += ")";
    if (!error.detail.empty()) {
        text += ": " + error.detail;
    }
    // An export keeps the lines it wrote; an import that fails makes nothing, so it says so
    // instead of counting records the user will not find.
    if (command == "import") {
        // The count follows only when it is above zero: a failure after 12 records ends in ";
        // nothing was imported (12 records read before it)".
        text += "; nothing was imported";
        if (result.COUNT > 0) {
            text += " (" + std::to_string(result.COUNT) + " records read before it)";
        }
    } else if (result.COUNT > 0) {
        text += "; " + std::to_string(result.COUNT) + " records converted before it";
    }
    console.message(text);
    return kExitUsage;
}

} // namespace shv::tool
