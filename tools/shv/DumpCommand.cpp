// shv dump FILE [--table NAME]: every row of a table in record-id order, one JSON object a line.
#include "storage/check/TableDirectory.h"
#include "tools/shv/CommandSupport.h"
#include "tools/shv/Commands.h"
#include "tools/shv/Engine.h"
#include "tools/shv/ExitCode.h"
#include "tools/shv/JsonRow.h"

namespace shv::tool {

namespace {

using storage::Status;
using storage::os::OpenMode;

// Used both for finding the first table and for reading the rows, so a dump does not keep others
// from writing to the file.
OpenMode sharedReading() {
    return OpenMode::of(OpenMode::kReadOnly, OpenMode::kDenyNone);
}

// The name of the first table of the file, in the order of the name entries.
Status firstTable(Engine& engine, const std::string& path, std::string& name) {
    storage::PhysicalFile* file = nullptr;
    // The file is taken from the registry only for this lookup and released before the table
    // itself is opened by its address.
    if (Status s = engine.registry().acquire(path, sharedReading(), false, file); !s) {
        return s;
    }
    std::vector<storage::NamedTable> tables;
    // Once begun, the operation is ended even if listing fails. The listing's error takes
    // precedence; the status of the end counts only when the listing succeeded.
    Status s = file->beginOperation(false);
    if (s) {
        s = storage::listTables(file->tree(), tables);
        const Status ended = file->endOperation();
        if (s) {
            s = ended;
        }
    }
    (void)engine.registry().release(file);
    // A file without tables is reported as a missing one, which also keeps front() below from
    // being called on an empty list.
    if (s && tables.empty()) {
        s = Status::failure(storage::error::kFileNotFound);
    }
    if (s) {
        name = tables.front().name;
    }
    return s;
}

} // namespace

int runDump(const ParsedArguments& arguments, const Console& console) {
    const std::string& fileName = arguments.positional().front();
    Engine engine;
    std::string path;
    if (Status s = engine.catalogueFilePath(fileName, path); !s) {
        return fileError(console, "cannot open " + fileName, s);
    }
    std::string tableName;
    // A given name is not checked against the file here; a wrong one shows up when the table is
    // opened. Without the option the first table is dumped.
    if (const auto given = arguments.value("table")) {
        if (given->empty()) {
            return usageError(console, "dump", "--table needs a table name");
        }
        tableName = *given;
    } else if (Status s = firstTable(engine, path, tableName); !s) {
        return fileError(console, "cannot open " + path, s);
    }
    std::string address = path;
    // The unnamed table is addressed by the path alone; another name is appended after the
    // separator.
    if (tableName != storage::kUnnamedTable) {
        address += std::string(storage::kTableSeparator) + tableName;
    }

    OpenTable table(engine, address, storage::TableDeclaration{}); // the stored layout
    if (Status s = table.open(sharedReading()); !s) {
        return fileError(console, "cannot open " + address, s);
    }
    storage::FileInterface& files = table.files();
    storage::DeclaredFile& file = table.file();
    // Starts the sequential read in file order, which next() then follows row by row.
    if (Status s = files.set(file); !s) {
        return fileError(console, "cannot read " + address, s);
    }
    std::string line;
    for (;;) {
        const Status read = files.next(file);
        // Tested before the general failure check, because the end of the rows also arrives as an
        // error status and must not be reported as one.
        if (read.error == storage::error::kRecordNotAvailable) {
            break; // past the last row
        }
        if (!read) {
            return fileError(console, "cannot read " + address, read);
        }
        std::uint32_t recordId = 0;
        // The record id is not part of the record buffer, so it is asked for separately while this
        // row is the current one.
        if (Status s = files.pointer(file, storage::kFileOrder, recordId); !s) {
            return fileError(console, "cannot read " + address, s);
        }
        line = jsonRow(table.layout(), file.record, recordId, file.memos);
        line.push_back('\n');
        std::fputs(line.c_str(), console.out);
    }
    if (Status s = table.close(); !s) {
        return fileError(console, "cannot close " + address, s);
    }
    // Output still buffered is forced out here, so that a failed write, such as on a full disk,
    // gives a failing exit status.
    return std::fflush(console.out) == 0 ? kExitOk : kExitUsage;
}

} // namespace shv::tool
