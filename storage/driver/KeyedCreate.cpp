// The engine driver: CREATE, REMOVE, EMPTY, BUILD and PACK.
#include "storage/driver/KeyBuildAdapter.h"
#include "storage/driver/KeyedDriver.h"
#include "storage/driver/TableEntries.h"
#include "storage/keys/CollationEntry.h"
#include "storage/keys/KeyBuild.h"
#include "storage/table/DefinitionStream.h"
#include "storage/table/TableDefinition.h"
#include "storage/tree/EntryOrder.h"

namespace shv::storage {
namespace {

// Used when BUILD or PACK has to open the table itself; other openers are denied write access
// meanwhile.
constexpr os::OpenMode kBuildMode =
    os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyWrite);

Status writeCollation(EntryTree& tree, std::uint32_t tableId, const Collation& collation,
                      bool oem) {
    CollationEntry entry;
    entry.oem = oem;
    entry.collation = collation;
    const auto value = entry.encode();
    return tree.put(makeEntry(collationKey(tableId), value));
}

// Writes one entry for the table itself and one for each key number from 0. The key entries must
// exist even while the counts are zero, because applyKeyBookkeeping fails for a key without one.
Status writeFreshBookkeeping(EntryTree& tree, std::uint32_t tableId, std::size_t keys) {
    if (Status s = writeBookkeeping(tree, tableId, entrykind::kTableItself, {}); !s) {
        return s;
    }
    for (std::size_t k = 0; k < keys; ++k) {
        if (Status s = writeBookkeeping(tree, tableId, static_cast<std::uint8_t>(k), {}); !s) {
            return s;
        }
    }
    return Status::success();
}

// Whether the file holds the name entry of a table other than `name`.
Status holdsOtherTable(EntryTree& tree, std::string_view name, bool& other) {
    other = false;
    const std::vector<std::uint8_t> names{entrykind::kTableName};
    return forEachWithPrefix(tree, names, [&](const Entry& e) {
        auto found = parseTableNameKey(e.key());
        if (found && *found != name) {
            other = true;
            return false;
        }
        return true;
    });
}

} // namespace

// Creates the table under a newly issued id and replaces a table of the same name. Other tables in
// the file stay, since only entries under the old table id are removed.
Status KeyedDriver::create(DeclaredFile& file) {
    if (!file.declaration.createAllowed) {
        return Status::failure(error::kNoCreateAttribute);
    }
    TableAddress address;
    if (Status s = parseName(file.name, address); !s) {
        return s;
    }
    std::vector<DefinitionBlock> blocks;
    // The definition is encoded before the file is acquired, so a declaration that cannot be
    // stored leaves the file untouched.
    if (Status s = definitionBlocksFor(file.declaration, blocks); !s) {
        return s;
    }
    KeyedTable table;
    if (Status s = registry_.acquire(address.path, kCreateMode, true, table.file); !s) {
        return s;
    }
    Status s = begin(table, true);
    if (s.ok()) {
        EntryTree& tree = table.tree();
        std::optional<std::uint32_t> old;
        s = findTable(tree, address.name, old);
        if (s.ok() && old) {
            s = removeWithPrefix(tree, tablePrefix(*old));
        }
        std::array<std::uint8_t, 4> id{};
        if (s.ok()) {
            s = table.file->issueIdentifier(id);
        }
        const std::uint32_t tableId = identifierFrom(id);
        if (s.ok()) {
            // The put replaces an old name entry, which lies outside the old table's prefix and so
            // survived the removal above.
            s = tree.put(makeEntry(tableNameKey(address.name), tableNameValue(tableId)));
        }
        if (s.ok()) {
            s = writeDefinitionBlocks(tree, tableId, blocks);
        }
        if (s.ok()) {
            s = writeFreshBookkeeping(tree, tableId, file.declaration.keys.size());
        }
        if (s.ok()) {
            s = writeCollation(tree, tableId, collationInEffect_, file.declaration.oem);
        }
        s = finishOperation(table, s);
    }
    // The file is released whatever happened, but a failure of the operation itself is the one
    // reported.
    const Status released = registry_.release(table.file);
    return s.ok() ? released : s;
}

// Has two outcomes. If the file holds other tables, only this table's name and entries are
// removed; if it was the last one, the tree is left alone and the whole file is deleted.
Status KeyedDriver::remove(DeclaredFile& file) {
    TableAddress address;
    if (Status s = parseName(file.name, address); !s) {
        return s;
    }
    KeyedTable table;
    if (Status s = registry_.acquire(address.path, kCreateMode, false, table.file); !s) {
        return s;
    }
    bool other = false;
    Status s = begin(table, true);
    if (s.ok()) {
        std::optional<std::uint32_t> id;
        s = findTable(table.tree(), address.name, id);
        if (s.ok() && !id) {
            s = Status::failure(error::kFileNotFound);
        }
        if (s.ok()) {
            s = holdsOtherTable(table.tree(), address.name, other);
        }
        if (s.ok() && other) {
            s = table.tree().remove(tableNameKey(address.name));
            if (s.ok()) {
                s = removeWithPrefix(table.tree(), tablePrefix(*id));
            }
        }
        s = finishOperation(table, s);
    }
    // The count includes the acquire made above, so 1 means this call alone. It has to be read
    // before the release.
    if (s.ok() && !other && registry_.users(address.path) > 1) {
        // Another table of this process still has the file open: it cannot go away.
        s = Status::failure(error::kAccessDenied);
    }
    const Status released = registry_.release(table.file);
    if (s.ok() && !other) {
        // The last table: the whole file goes, once this process has let go of it.
        if (int e = registry_.fileSystem().remove(address.path); e != 0) {
            return Status::failure(e);
        }
        return Status::success();
    }
    return s.ok() ? released : s;
}

// Needs an open table, as the result of tableOf is used without a test. The table keeps its id and
// its name entry, so it stays open and valid while its rows, memos and key entries go.
Status KeyedDriver::empty(DeclaredFile& file) {
    KeyedTable& table = *tableOf(file);
    if (Status s = begin(table, true); !s) {
        return s;
    }
    EntryTree& tree = table.tree();
    std::vector<DefinitionBlock> blocks;
    // The definition is encoded from memory first because the removal takes the stored blocks
    // along with everything else under the table id.
    Status s = cutDefinition(encodeDefinition(table.stored), blocks);
    if (s.ok()) {
        s = removeWithPrefix(tree, tablePrefix(table.tableId));
    }
    if (s.ok()) {
        s = writeDefinitionBlocks(tree, table.tableId, blocks);
    }
    if (s.ok()) {
        s = writeFreshBookkeeping(tree, table.tableId, table.keys.size());
    }
    if (!s.ok()) {
        return checked(table, s);
    }
    // No collation entry any more: the running program's collation serves from now on.
    releaseHold(table);
    table.collation = collationInEffect_;
    table.oem = table.declaredOem;
    table.current = 0;
    // Run-time indexes have no entries in the tree, so the removal above does not reach them.
    // Slots without an index are null.
    for (auto& index : table.runtimeIndexes) {
        if (index) {
            index->clear();
        }
    }
    return Status::success();
}

// Works on an open table or opens it for the duration of the call. A table that was open before
// stays open, unless a CLOSE was asked for during the build.
Status KeyedDriver::build(DeclaredFile& file, const BuildRequest& request) {
    const bool openedHere = tableOf(file) == nullptr;
    if (openedHere) {
        if (Status s = open(file, kBuildMode); !s) {
            return s;
        }
    }
    KeyedTable& table = *tableOf(file);
    Status s = begin(table, true);
    // The collation is stored before the keys are built, so that they are sorted by the one the
    // file names. The copy in memory changes only once the entry is written.
    if (s.ok() && table.fullBuild && request.form == BuildRequest::Form::All) {
        s = checked(
            table, storeCollationEntry(table.tree(), table.tableId, collationInEffect_, table.oem));
        if (s.ok()) {
            table.collation = collationInEffect_;
        }
    }
    if (s.ok()) {
        // While progress events run, the program may call back into the file interface: every
        // operation on this table but CLOSE, NAME and property reads is refused with 92, and a
        // CLOSE cancels the build and closes the table when it has ended.
        const bool events = request.progress && table.progressStep > 0;
        if (events) {
            file.state.set(statebit::kBuilding | statebit::kProgressEvents);
        }
        table.building = true;
        // The callback reads closeRequested afresh at each step, so a CLOSE made during the build
        // takes effect at the next one.
        s = checked(table, buildKeys(table, file, request, table.fullBuild,
                                     [&table] { return table.closeRequested; }));
        // Reset after a failed or cancelled build as well; otherwise the table would go on
        // refusing operations.
        table.building = false;
        file.state.clear(statebit::kBuilding | statebit::kProgressEvents);
    }
    // The build may have replaced the entries the position rested on, so the current row and the
    // sequence are dropped, even after a failure.
    table.current = 0;
    table.sequence = Sequence{};
    // A failed close is reported only when the build succeeded, so the build's error is not
    // hidden.
    if (openedHere || table.closeRequested) {
        const Status closed = closeTable(file);
        if (s.ok()) {
            s = closed;
        }
    }
    return s;
}

// Rebuilds the keys and then cuts the file at its logical end. Opening the table here, before
// build() looks for it, keeps build() from closing it while the cut is still to come.
Status KeyedDriver::pack(DeclaredFile& file) {
    const bool openedHere = tableOf(file) == nullptr;
    if (openedHere) {
        if (Status s = open(file, kBuildMode); !s) {
            return s;
        }
    }
    Status s = build(file, BuildRequest{});
    // Looked up again because a CLOSE during the build may have closed the table; the pointer is
    // then null and the remaining steps are skipped.
    KeyedTable* table = tableOf(file);
    // The build's write operation has to end before the length is set, so that the logical end is
    // final. After a failed build the file is not cut.
    if (table != nullptr && s.ok() && table->file->inOperation()) {
        s = checked(*table, table->file->endOperation());
    }
    if (table != nullptr && s.ok()) {
        s = checked(*table, table->file->setLengthToLogicalEnd());
    }
    if (table != nullptr && openedHere) {
        const Status closed = closeTable(file);
        if (s.ok()) {
            s = closed;
        }
    }
    return s;
}

} // namespace shv::storage
