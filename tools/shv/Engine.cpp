/*
 * Sets up the storage engine for one command and manages the single table that command opens.
 * OpenTable reaches the file interface through the Engine it refers to, so the Engine must outlive
 * it. A flag follows the transaction from begin() to its end, and the destructor uses it to undo
 * unfinished work.
 */
#include "tools/shv/Engine.h"

#include "storage/os/OsFile.h"
#include "storage/table/TableAddress.h"

namespace shv::tool {

using storage::Status;

Engine::Engine() : registry_(storage::os::realFileSystem()) {
    files_.registerDriver("KEYED", driver_);
}

Status Engine::catalogueFilePath(std::string_view name, std::string& path) {
    storage::TableAddress address;
    if (Status s =
            storage::parseTableAddress(name, storage::TableAddressContext::system(), address);
        !s) {
        return s;
    }
    // Only the path part of the parsed address is passed on; on failure `path` is left as it was.
    path = address.path;
    return Status::success();
}

OpenTable::OpenTable(Engine& engine, std::string name, storage::TableDeclaration declaration)
    : engine_(engine) {
    file_.label = "TABLE";
    file_.name = std::move(name);
    file_.declaration = std::move(declaration);
}

OpenTable::~OpenTable() {
    // The rollback comes before the close, while the table is still open.
    if (inTransaction_) {
        (void)rollback();
    }
    if (file_.state.has(storage::statebit::kOpen)) {
        (void)close();
    }
}

Status OpenTable::open(storage::os::OpenMode mode) {
    return files().open(file_, mode);
}

Status OpenTable::close() {
    return files().close(file_);
}

Status OpenTable::begin() {
    storage::DeclaredFile* const tables[] = {&file_};
    const Status s = files().logout(1, tables);
    inTransaction_ = s.ok();
    return s;
}

Status OpenTable::commit() {
    const Status s = files().commit();
    // A failed commit leaves the flag set, so the destructor still rolls back.
    if (s.ok()) {
        inTransaction_ = false;
    }
    return s;
}

Status OpenTable::rollback() {
    // Cleared first, so that a failed rollback is not tried again by the destructor.
    inTransaction_ = false;
    return files().rollback();
}

const storage::TableDeclaration& OpenTable::layout() const {
    const storage::TableDeclaration* used =
        file_.driverTable != nullptr ? file_.driverTable->layout() : nullptr;
    return used != nullptr ? *used : file_.declaration;
}

storage::os::OpenMode catalogueOpenMode() {
    using storage::os::OpenMode;
    return OpenMode::of(OpenMode::kReadWrite, OpenMode::kDenyWrite);
}

} // namespace shv::tool
