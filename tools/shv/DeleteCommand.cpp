// shv delete FILE --id N: deletes one row.
#include "tools/shv/CommandSupport.h"
#include "tools/shv/Commands.h"
#include "tools/shv/Engine.h"
#include "tools/shv/TableChange.h"

namespace shv::tool {

int runDelete(const ParsedArguments& arguments, const Console& console) {
    using storage::Status;
    std::uint32_t recordId = 0;
    // The id is checked before the engine exists, so a mistyped command touches no file.
    if (int exit = recordIdOption(arguments, console, "delete", recordId)) {
        return exit;
    }
    const std::string& name = arguments.positional().front();
    Engine engine;
    OpenTable table(engine, name, storage::TableDeclaration{}); // any table: the stored layout
    const std::string what = "record " + std::to_string(recordId) + " of " + name;
    // deleteRow() below is given only the file, not the id, so the row has to be selected by this
    // call first.
    if (int exit = beginRowChange(table, name, recordId, what, console)) {
        return exit;
    }
    storage::FileInterface& files = table.files();
    // Returning here leaves the cleanup to the destructor of OpenTable, which rolls back a
    // transaction still open before it closes the table.
    if (Status s = files.deleteRow(table.file()); !s) {
        return fileError(console, "cannot delete " + what, s);
    }
    return finishChange(table, name, "cannot delete " + what, console);
}

} // namespace shv::tool
