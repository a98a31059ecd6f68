// shv check FILE: the physical check of the file and the check of its tables.
#include "storage/check/TableChecker.h"
#include "storage/tree/IntegrityChecker.h"
#include "tools/shv/CommandSupport.h"
#include "tools/shv/Commands.h"
#include "tools/shv/Engine.h"
#include "tools/shv/ExitCode.h"

namespace shv::tool {

int runCheck(const ParsedArguments& arguments, const Console& console) {
    using storage::os::OpenMode;
    const std::string& name = arguments.positional().front();
    Engine engine;
    std::string path;
    if (storage::Status s = engine.catalogueFilePath(name, path); !s) {
        return fileError(console, "cannot check " + name, s);
    }
    // Read only, and sharing with whoever has the file open: the check changes nothing.
    storage::PhysicalFile* file = nullptr;
    if (storage::Status s = engine.registry().acquire(
            path, OpenMode::of(OpenMode::kReadOnly, OpenMode::kDenyNone), false, file);
        !s) {
        return fileError(console, "cannot open " + path, s);
    }
    // An empty file opens as a new one would, with nothing in it to check: it is no catalogue.
    std::uint64_t length = 0;
    if (file->handle().length(length) == 0 && length == 0) {
        (void)engine.registry().release(file);
        console.print(path + ": the file is empty and holds no catalogue");
        return kExitProblems;
    }
    const storage::CheckReport physical = storage::checkFile(*file);
    storage::TableCheckReport tables;
    if (physical.ok()) {
        // The tables are read through the tree, which a broken tree could mislead.
        tables = storage::checkTables(*file);
    }
    (void)engine.registry().release(file);

    if (!physical.ok() || !tables.ok()) {
        for (const std::string& problem : physical.problems) {
            console.print(problem);
        }
        for (const std::string& problem : tables.problems) {
            console.print(problem);
        }
        return kExitProblems;
    }
    console.print("OK: " + std::to_string(physical.pages) + " pages, " +
                  std::to_string(tables.tables.size()) + " tables, " +
                  std::to_string(tables.rows()) + " rows");
    return kExitOk;
}

} // namespace shv::tool
