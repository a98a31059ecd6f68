// shv put FILE --id N --set LABEL=VALUE ...: changes fields of one row in place.
#include "catalogue/BookDeclaration.h"
#include "catalogue/BookTable.h"
#include "catalogue/BuildKeys.h"
#include "tools/shv/BookEdits.h"
#include "tools/shv/CommandSupport.h"
#include "tools/shv/Commands.h"
#include "tools/shv/Engine.h"
#include "tools/shv/ExitCode.h"
#include "tools/shv/TableChange.h"

namespace shv::tool {

namespace {

namespace f = catalogue::bookfield;

// The derived display texts follow the title and author; they are never set on their own.
constexpr std::uint16_t kDerived[] = {f::AUTHORKEY, f::TITLEKEY};

} // namespace

int runPut(const ParsedArguments& arguments, const Console& console) {
    using storage::Status;
    std::uint32_t recordId = 0;
    if (int exit = recordIdOption(arguments, console, "put", recordId)) {
        return exit;
    }
    if (arguments.values("set").empty()) {
        return usageError(console, "put", "nothing to change: give --set LABEL=VALUE");
    }
    const auto edits = parseBookEdits(arguments.values("set"), kDerived,
                                      "is derived from the title and author; set those instead");
    if (!edits) {
        return usageError(console, "put", edits.message());
    }
    // Every value is checked before the file is touched (no value depends on the stored row).
    catalogue::BookRecord scratch;
    if (catalogue::Outcome applied = applyBookEdits(scratch, edits.value()); !applied) {
        console.message(applied.message());
        return kExitUsage;
    }

    const std::string& name = arguments.positional().front();
    catalogue::BookRecord MOV;
    Engine engine;
    OpenTable table(engine, name, catalogue::bookEngineDeclaration());
    table.bind(catalogue::recordBytes(MOV));
    const std::string what = "record " + std::to_string(recordId) + " of " + name;
    if (int exit = beginRowChange(table, name, recordId, what, console)) {
        return exit;
    }
    storage::FileInterface& files = table.files();
    if (catalogue::Outcome applied = applyBookEdits(MOV, edits.value()); !applied) {
        console.message(applied.message());
        return kExitUsage;
    }
    // A new title or author changes the display texts built from them.
    if (editsField(edits.value(), f::TITLE) || editsField(edits.value(), f::AUTHOR)) {
        catalogue::BUILDKEYS(MOV);
    }
    if (Status s = files.put(table.file()); !s) {
        return fileError(console, "cannot write " + what, s);
    }
    return finishChange(table, name, "cannot write " + what, console);
}

} // namespace shv::tool
