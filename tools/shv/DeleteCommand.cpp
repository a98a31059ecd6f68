// shv delete FILE --id N: deletes one row.
#include "tools/shv/CommandSupport.h"
#include "tools/shv/Commands.h"
#include "tools/shv/Engine.h"
#include "tools/shv/ExitCode.h"

namespace shv::tool {

int runDelete(const ParsedArguments& arguments, const Console& console) {
    using storage::Status;
    const auto idText = arguments.value("id");
    if (!idText) {
        return usageError(console, "delete", "--id is missing");
    }
    const auto recordId = parseRecordId(*idText);
    if (!recordId) {
        return usageError(console, "delete", "'" + *idText + "' is no record id");
    }
    const std::string& name = arguments.positional().front();
    Engine engine;
    OpenTable table(engine, name, storage::TableDeclaration{}); // any table: the stored layout
    if (Status s = table.open(catalogueOpenMode()); !s) {
        return fileError(console, "cannot open " + name, s);
    }
    if (Status s = table.begin(); !s) {
        return fileError(console, "cannot change " + name, s);
    }
    storage::FileInterface& files = table.files();
    const std::string what = "record " + std::to_string(*recordId) + " of " + name;
    if (Status s = files.get(table.file(), *recordId); !s) {
        return fileError(console, "cannot read " + what, s);
    }
    if (Status s = files.deleteRow(table.file()); !s) {
        return fileError(console, "cannot delete " + what, s);
    }
    if (Status s = table.commit(); !s) {
        return fileError(console, "cannot delete " + what, s);
    }
    if (Status s = table.close(); !s) {
        return fileError(console, "cannot close " + name, s);
    }
    return kExitOk;
}

} // namespace shv::tool
