// shv add FILE --set LABEL=VALUE ... [--deleted]: a book added as a save adds it.
#include "catalogue/BookDeclaration.h"
#include "catalogue/BookTable.h"
#include "catalogue/BuildKeys.h"
#include "catalogue/DayNumber.h"
#include "catalogue/RecordStamps.h"
#include "tools/shv/BookEdits.h"
#include "tools/shv/CommandSupport.h"
#include "tools/shv/Commands.h"
#include "tools/shv/Engine.h"
#include "tools/shv/ExitCode.h"
#include "tools/shv/TableChange.h"

namespace shv::tool {

namespace {

namespace f = catalogue::bookfield;

// The fields a save computes itself; a value given for one would be overwritten unseen.
constexpr std::uint16_t kSetBySave[] = {f::DELETED,     f::CREATED,   f::CREATEDDATE,
                                        f::CREATEDTIME, f::CHANGED,   f::CHANGEDDATE,
                                        f::CHANGEDTIME, f::AUTHORKEY, f::TITLEKEY};

} // namespace

int runAdd(const ParsedArguments& arguments, const Console& console) {
    using storage::Status;
    const auto edits =
        parseBookEdits(arguments.values("set"), kSetBySave, "is set by the add itself");
    if (!edits) {
        return usageError(console, "add", edits.message());
    }
    // Every value is checked before the file is touched.
    catalogue::BookRecord MOV;
    if (catalogue::Outcome applied = applyBookEdits(MOV, edits.value()); !applied) {
        console.message(applied.message());
        return kExitUsage;
    }

    const std::string& name = arguments.positional().front();
    Engine engine;
    OpenTable table(engine, name, catalogue::bookEngineDeclaration());
    table.bind(catalogue::recordBytes(MOV));
    if (int exit = beginChange(table, name, console)) {
        return exit;
    }
    // As a save writes a new version: derived fields, stamps of now, live (or not).
    catalogue::BUILDKEYS(MOV);
    catalogue::stampCreated(MOV, catalogue::localNow());
    MOV.DELETED = arguments.has("deleted") ? 1 : 0;
    storage::FileInterface& files = table.files();
    if (Status s = files.add(table.file()); !s) {
        return fileError(console, "cannot add the book to " + name, s);
    }
    std::uint32_t recordId = 0;
    if (Status s = files.pointer(table.file(), storage::kFileOrder, recordId); !s) {
        return fileError(console, "cannot add the book to " + name, s);
    }
    if (int exit = finishChange(table, name, "cannot add the book to " + name, console)) {
        return exit;
    }
    console.print(std::to_string(recordId));
    return kExitOk;
}

} // namespace shv::tool
