// The engine driver: opening and closing tables, the end of every operation (commit or, while
// streaming, deferral), and the transaction calls.
#include "storage/driver/KeyedDriver.h"
#include "storage/driver/TableEntries.h"
#include "storage/keys/CollationEntry.h"
#include "storage/table/TableDefinition.h"

namespace shv::storage {

KeyedDriver::KeyedDriver(PhysicalFileRegistry& registry) : registry_(registry) {}

// Null when the file has no driver table, which is how the driver recognizes a file that is not
// open.
KeyedTable* KeyedDriver::tableOf(DeclaredFile& file) {
    return dynamic_cast<KeyedTable*>(file.driverTable.get());
}

TableAddressContext KeyedDriver::addressContext() {
    TableAddressContext context;
    os::FileSystem& fs = registry_.fileSystem();
    context.currentDirectory = fs.fullPath(".");
    // The lambda keeps a reference to the registry's file system, so the context must not outlive
    // it.
    context.isDirectory = [&fs](const std::string& path) { return fs.isDirectory(path); };
    return context;
}

Status KeyedDriver::parseName(std::string_view name, TableAddress& address) {
    return parseTableAddress(name, addressContext(), address);
}

// Hands the status back unchanged; the side effect is that kFileSystemError marks the physical
// file as damaged. Calls that touch the file are wrapped in this so that the damage is noted where
// it first shows.
Status KeyedDriver::checked(KeyedTable& table, Status status) {
    if (status.error == error::kFileSystemError && table.file != nullptr) {
        table.file->markDamaged(status);
    }
    return status;
}

Status KeyedDriver::begin(KeyedTable& table, bool write) {
    return checked(table, table.file->beginOperation(write));
}

// The order matters: damage is noted first, then a failed operation's changes are discarded, and
// then the operation ends, so that ending it does not commit them. The first failure is the one
// reported; the status of the end counts when the operation itself succeeded.
Status KeyedDriver::finishOperation(KeyedTable& table, Status status) {
    checked(table, status);
    if (!status.ok()) {
        table.file->discardChanges();
    }
    const Status ended = checked(table, table.file->endOperation());
    return status.ok() ? ended : status;
}

// Once the physical file is acquired, the steps are chained through one status and skipped after a
// failure. That way the operation is ended and the file released in one place each, and the
// DeclaredFile gets its driver table at the very end.
Status KeyedDriver::openTable(DeclaredFile& file, os::OpenMode mode) {
    TableAddress address;
    if (Status s = parseName(file.name, address); !s) {
        return s;
    }
    PhysicalFile* physical = nullptr;
    if (Status s = registry_.acquire(address.path, mode, false, physical); !s) {
        return s;
    }
    auto table = std::make_unique<KeyedTable>();
    table->file = physical;
    table->address = address;
    table->declaredOem = file.declaration.oem;

    Status s = begin(*table, false);
    if (s.ok()) {
        std::optional<std::uint32_t> id;
        s = findTable(table->tree(), address.name, id);
        // A search that succeeds without an id means the file exists but holds no table of that
        // name, which the caller sees as kFileNotFound.
        if (s.ok() && !id) {
            s = Status::failure(error::kFileNotFound);
        }
        std::vector<DefinitionBlock> blocks;
        if (s.ok()) {
            table->tableId = *id;
            s = readDefinitionBlocks(table->tree(), *id, blocks);
        }
        if (s.ok()) {
            s = definitionAtOpen(file.declaration, blocks, table->usedLayout, table->stored);
        }
        // Key descriptions are pushed in layout order, so a key number is also the index into keys
        // and, later, into runtimeIndexes.
        for (std::size_t k = 0; s.ok() && k < table->usedLayout.keys.size(); ++k) {
            KeyDescription description;
            s = describeDeclaredKey(table->usedLayout.keys[k], table->usedLayout, description);
            table->keys.push_back(std::move(description));
        }
        std::optional<Entry> collation;
        if (s.ok()) {
            s = table->tree().find(collationKey(table->tableId), collation);
        }
        if (s.ok()) {
            std::optional<CollationEntry> stored;
            if (collation) {
                stored = CollationEntry::decode(collation->value());
            }
            if (stored) {
                table->collation = stored->collation;
                // The stored character set replaces the one taken from the declaration above.
                table->oem = stored->oem;
            } else {
                // Without a collation entry (after EMPTY) the running program's collation
                // serves, and the declared character set stays.
                table->collation = collationInEffect_;
                table->oem = file.declaration.oem;
            }
        }
        // The operation is ended even when a step above failed, so it is not left open when the
        // file is released. Its own status counts if nothing failed before.
        const Status ended = table->file->endOperation();
        if (s.ok()) {
            s = checked(*table, ended);
        }
    }
    // A declared record length of 0 means the program brings no record buffer: the file then owns
    // one, sized from the table's layout and filled with zeros.
    if (s.ok() && file.declaration.recordLength == 0) {
        file.ownedRecord.assign(table->usedLayout.recordLength, 0);
        file.record = file.ownedRecord;
    }
    // readRow copies a full record into this buffer, so a shorter one is refused here. A longer
    // one is accepted.
    if (s.ok() && file.record.size() < table->usedLayout.recordLength) {
        s = Status::failure(error::kInvalidRecordDeclaration);
    }
    if (!s.ok()) {
        (void)registry_.release(physical);
        return s;
    }
    // Makes one buffer per memo of the layout. A text memo whose size differs from the layout is
    // refilled with blanks, for example 0 bytes become 1000 blanks for a size of 1000; one of the
    // right size keeps its content, and blob buffers are not sized here.
    if (file.declaration.recordLength == 0 || file.memos.size() != table->usedLayout.memos.size()) {
        file.memos.resize(table->usedLayout.memos.size());
        for (std::size_t i = 0; i < file.memos.size(); ++i) {
            if (!table->usedLayout.memos[i].blob &&
                file.memos[i].size() != table->usedLayout.memos[i].size) {
                file.memos[i].assign(table->usedLayout.memos[i].size, ' ');
            }
        }
    }
    table->readImage.assign(std::vector<std::uint8_t>(table->usedLayout.recordLength, 0));
    // The vector has a slot for each key so that it can be indexed by key number; slots of keys
    // that are not run-time indexes stay null.
    table->runtimeIndexes.resize(table->keys.size());
    for (std::size_t k = 0; k < table->keys.size(); ++k) {
        if (table->keys[k].runtimeIndex()) {
            table->runtimeIndexes[k] = std::make_unique<RuntimeIndex>();
        }
    }
    file.openName = address.fullName();
    // From here on tableOf finds the table, so the file counts as open. A failure above returns
    // before this point.
    file.driverTable = std::move(table);
    return Status::success();
}

Status KeyedDriver::open(DeclaredFile& file, os::OpenMode mode) {
    if (Status s = openTable(file, mode); !s) {
        return s;
    }
    // The declaration's option text: every "/" starts an option, applied as SEND applies it.
    std::string_view options = file.options;
    while (!options.empty()) {
        // With "/A/B=1" the first pass cuts the leading slash and sends "A", the second cuts "A/"
        // and sends "B=1", and the third finds no slash and stops. Text before the first slash is
        // skipped, and "//" yields an empty option that is not sent.
        const auto slash = options.find('/');
        if (slash == std::string_view::npos) {
            break;
        }
        options.remove_prefix(slash + 1);
        const std::string_view option = options.substr(0, options.find('/'));
        if (!option.empty()) {
            std::string ignored;
            (void)send(file, option, ignored);
        }
    }
    return Status::success();
}

Status KeyedDriver::closeTable(DeclaredFile& file) {
    KeyedTable* table = tableOf(file);
    if (table == nullptr) {
        return Status::failure(error::kFileNotOpen);
    }
    if (table->building) {
        // Closed from a progress event: the build is cancelled and closes the table itself.
        table->closeRequested = true;
        return Status::success();
    }
    // Locks are given back while the physical file is still there, because the release below may
    // close the handle they are dropped through.
    releaseHold(*table);
    if (table->tableLocked && !table->file->damaged()) {
        dropLockByte(*table, table->tableId);
        table->tableLocked = false;
    }
    // The registry commits (or, for a damaged file, drops the changes and the locks), sets the
    // length to the logical end outside a transaction, and closes the file with its last user.
    if (table->file->inOperation() && !table->file->inTransaction()) {
        (void)table->file->endOperation();
    }
    const Status s = registry_.release(table->file);
    // The table goes even when the release failed, so the file is closed for the program either
    // way and the status carries the failure.
    file.driverTable.reset();
    file.openName.clear();
    return s;
}

Status KeyedDriver::close(DeclaredFile& file) {
    return closeTable(file);
}

// Called with defer false, this ends the open operation at once. With defer true the operation
// stays open across calls and is ended when one of the two limits is reached.
Status KeyedDriver::settle(DeclaredFile& file, bool defer) {
    KeyedTable* table = tableOf(file);
    if (table == nullptr || !table->file->inOperation()) {
        return Status::success();
    }
    if (defer) {
        // Counted before the comparison, so with a limit of 3 the first two deferred calls return
        // early and the third commits. Too many changed pages commit sooner.
        ++table->operationsSinceCommit;
        if (table->file->changedPageCount() < kStreamPageLimit &&
            table->operationsSinceCommit < kStreamOperationLimit) {
            return Status::success();
        }
    }
    // Reset before the end is tried, so the next batch starts from 0 whether or not this commit
    // succeeds.
    table->operationsSinceCommit = 0;
    const Status s = checked(*table, table->file->endOperation());
    if (!s.ok()) {
        // The commit failed and dropped the changes: a row written since is gone again.
        releaseHold(*table);
        // With current at 0, PUT and DELETE answer kRecordNotAvailable until a row is read or
        // added again.
        table->current = 0;
    }
    return s;
}

// Checks a key number before it is used. File order needs no key, and a file that is not open
// passes as well.
Status KeyedDriver::keyUsable(DeclaredFile& file, int key) {
    KeyedTable* table = tableOf(file);
    if (table == nullptr || key == kFileOrder) {
        return Status::success();
    }
    // getByKey, records and reget index the keys without a range check of their own, so they rely
    // on a number that passes here.
    if (key < 0 || static_cast<std::size_t>(key) >= table->keys.size()) {
        return Status::failure(error::kInvalidRecordDeclaration);
    }
    if (table->keys[static_cast<std::size_t>(key)].runtimeIndex() &&
        !table->runtimeIndexBuilt(static_cast<std::size_t>(key))) {
        return Status::failure(error::kKeyFileMustBeRebuilt);
    }
    return Status::success();
}

namespace {

// Returns a reference into the file, so the name must be used or copied before the file is opened,
// closed or renamed.
const std::string& keyedName(const DeclaredFile& file) {
    return file.openName.empty() ? file.name : file.openName;
}

} // namespace

// Casts for itself because tableOf takes a non-const file. A file that is not open has no stopped
// writes.
bool KeyedDriver::writesStopped(const DeclaredFile& file) {
    const auto* table = dynamic_cast<const KeyedTable*>(file.driverTable.get());
    return table != nullptr && table->file != nullptr && table->file->writeError() != 0;
}

std::string KeyedDriver::fullName(const DeclaredFile& file) {
    return keyedName(file);
}

void KeyedDriver::fullNameInto(const DeclaredFile& file, std::string& name) {
    name.assign(keyedName(file));
}

// Nothing to prepare here: the deferral happens in settle, through its defer argument.
Status KeyedDriver::stream(DeclaredFile& file) {
    (void)file;
    return Status::success();
}

// Ends a deferred operation ahead of the limits in settle. The file must be open, since the table
// is not tested for null.
Status KeyedDriver::flush(DeclaredFile& file) {
    KeyedTable* table = tableOf(file);
    table->operationsSinceCommit = 0;
    if (!table->file->inOperation()) {
        return Status::success();
    }
    return checked(*table, table->file->endOperation());
}

Status KeyedDriver::logout(DeclaredFile& file) {
    KeyedTable* table = tableOf(file);
    return checked(*table, registry_.transactions().logout(*table->file));
}

Status KeyedDriver::commit(DeclaredFile& file) {
    KeyedTable* table = tableOf(file);
    if (!registry_.transactions().active()) {
        return Status::success(); // committed with an earlier table of the same transaction
    }
    return checked(*table, registry_.transactions().commit());
}

Status KeyedDriver::rollback(DeclaredFile& file) {
    KeyedTable* table = tableOf(file);
    // The first table's call rolls back the whole transaction, so calls for its other tables find
    // none active and succeed.
    if (!registry_.transactions().active()) {
        return Status::success();
    }
    (void)table;
    return registry_.transactions().rollback();
}

} // namespace shv::storage
