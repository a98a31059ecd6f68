#pragma once

#include "storage/Status.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileInterface.h"
#include "storage/driver/KeyedDriver.h"
#include "storage/table/TableDeclaration.h"
#include "storage/tree/PhysicalFileRegistry.h"

#include <span>
#include <string>
#include <string_view>

namespace shv::tool {

// A failure as the tool reports it: the error's text and code, "File Not Found (2)"; error 90
// carries the engine's status number ("File System Error (90, status 522)"), an operating
// system error without a text of the file interface its own ("Permission denied (13)").
using storage::statusText;

// The storage engine as the tool uses it: the process's physical files on the real file
// system, the keyed driver and the file interface over them.
class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    storage::FileInterface& files() { return files_; }
    storage::PhysicalFileRegistry& registry() { return registry_; }

    // The absolute path of a catalogue file named on the command line, with ".shv" added when
    // it has no extension, as OPEN and CREATE take it.
    storage::Status catalogueFilePath(std::string_view name, std::string& path);

private:
    storage::PhysicalFileRegistry registry_;
    storage::KeyedDriver driver_{registry_};
    storage::FileInterface files_;
};

// One table of a catalogue file, opened for a command and closed again when the command is
// done; a transaction still open then is rolled back, so a failed change leaves nothing.
class OpenTable {
public:
    // `declaration` with record length 0 takes the stored layout.
    OpenTable(Engine& engine, std::string name, storage::TableDeclaration declaration);
    ~OpenTable();
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;

    // Binds a record buffer of the program's (before open()).
    void bind(std::span<std::uint8_t> record) { file_.bind(record); }
    storage::Status open(storage::os::OpenMode mode);
    storage::Status close();

    // LOGOUT over this table (time limit 1 second), COMMIT, ROLLBACK.
    storage::Status begin();
    storage::Status commit();
    storage::Status rollback();

    storage::DeclaredFile& file() { return file_; }
    storage::FileInterface& files() { return engine_.files(); }
    // The layout the table is used with: the declaration, or the stored one. Valid while open.
    const storage::TableDeclaration& layout() const;

private:
    Engine& engine_;
    storage::DeclaredFile file_;
    bool inTransaction_ = false;
};

// The catalogue's open mode: read and write, others may only read (22h).
storage::os::OpenMode catalogueOpenMode();

} // namespace shv::tool
