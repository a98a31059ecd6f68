// The engine driver: COPY and RENAME. Without a table name on either side the whole file is
// copied or moved by the file system. Otherwise the table goes entry by entry: in its new
// place it gets a new table id t and a base b, and every record id moves up by b - in data
// rows, memo blocks, the trailing record id of key entries and nonzero rebuild marks - so
// that it cannot meet the ids of the target file.
#include "storage/driver/KeyedDriver.h"
#include "storage/driver/NameCleaning.h"
#include "storage/driver/TableEntries.h"
#include "storage/table/DefinitionBlocks.h"
#include "storage/table/DefinitionStream.h"
#include "storage/table/KeyFlags.h"
#include "storage/tree/EntryOrder.h"

#include <algorithm>

namespace shv::storage {
namespace {

// The caller must have checked that four bytes lie at `at`; the size tests in EntryShift::apply do
// this.
std::uint32_t loadBe32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return identifierFrom(bytes.subspan(at, 4));
}

// Overwrites four bytes in place and never grows the vector, so they must exist already.
void storeBe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    const auto id = identifierBytes(value);
    std::copy(id.begin(), id.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

std::string fileNamePart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Looks at the last path part only, so a dot in a directory name does not count: "/a.b/orders" has
// no extension.
bool hasExtension(const std::string& path) {
    return fileNamePart(path).find('.') != std::string::npos;
}

// One source entry as it lies in the target: table id t, record ids moved up by b. The
// largest identifier it carries is kept in `largest`.
struct EntryShift {
    std::uint32_t newTableId = 0;
    std::uint32_t base = 0;
    // Indexed by key number. It decides where a key entry carries its record id: at the end of the
    // key bytes when the key allows duplicates, otherwise as the four-byte value.
    std::vector<bool> keyDuplicates;
    std::uint32_t largest = 0;

    // With base 100, record 7 becomes 107. Every id has to be moved through here, because
    // `largest` later becomes the target file's last issued identifier.
    std::uint32_t shifted(std::uint32_t id) {
        const std::uint32_t moved = id + base;
        largest = std::max(largest, moved);
        return moved;
    }

    // The key starts with the four-byte table id, followed by the kind byte at offset 4 and, for
    // data rows and memos, the record id at offsets 5 to 8. Entries that match no branch, such as
    // definition blocks, get the new table id and keep everything else.
    Entry apply(const Entry& source) {
        std::vector<std::uint8_t> key(source.key().begin(), source.key().end());
        std::vector<std::uint8_t> value(source.value().begin(), source.value().end());
        storeBe32(key, 0, newTableId);
        const std::uint8_t kind = key.size() > 4 ? key[4] : 0;
        if (kind == entrykind::kDataRow && key.size() >= 9) {
            storeBe32(key, 5, shifted(loadBe32(key, 5)));
        } else if (kind == entrykind::kMemo && key.size() >= 9) {
            storeBe32(key, 5, shifted(loadBe32(key, 5)));
        } else if (kind == entrykind::kBookkeeping && key.size() == 6 &&
                   key[5] != entrykind::kTableItself) {
            // Mark 0 stands for no pending rebuild and must stay 0; adding the base would turn it
            // into a real mark.
            if (auto mark = parseBookkeepingValue(value); mark && mark->second != 0) {
                mark->second = shifted(mark->second);
                value = bookkeepingValue(*mark);
            }
        } else if (kind <= entrykind::kMaxKeyNumber && kind < keyDuplicates.size()) {
            // Nine bytes are the least such a key can have: table id, key number and trailing
            // record id.
            if (keyDuplicates[kind] && key.size() >= 9) {
                storeBe32(key, key.size() - 4, shifted(loadBe32(key, key.size() - 4)));
            } else if (!keyDuplicates[kind] && value.size() == 4) {
                storeBe32(value, 0, shifted(loadBe32(value, 0)));
            }
        }
        return makeEntry(key, value);
    }
};

} // namespace

// COPY and RENAME share this path. The table-wise part runs as one write operation per physical
// file, and `s` carries the first failure through the steps, so that a failed step skips the rest
// and reaches the common clean-up at the end.
Status KeyedDriver::transfer(DeclaredFile& file, std::string_view newName, bool move) {
    const std::string target = cleanNewName(newName);
    if (target.empty()) {
        return Status::failure(error::kInvalidFilename);
    }
    const bool tableWise = target.find(kTableSeparator) != std::string::npos ||
                           file.name.find(kTableSeparator) != std::string::npos;
    TableAddress source;
    if (Status s = parseName(file.name, source); !s) {
        return s;
    }
    os::FileSystem& fs = registry_.fileSystem();
    if (!tableWise) {
        std::string to = fs.fullPath(target);
        if (to.empty()) {
            return Status::failure(error::kInvalidFilename);
        }
        // A directory as target keeps the source's file name: copying "/x/orders.dat" to "/backup"
        // gives "/backup/orders.dat". The default extension is added only to a file name without a
        // dot.
        if (fs.isDirectory(to)) {
            to += "/" + fileNamePart(source.path);
        } else if (!hasExtension(to)) {
            to += std::string(kDefaultExtension);
        }
        if (to == source.path) {
            return Status::success(); // onto itself: nothing to do
        }
        const int e = move ? fs.rename(source.path, to) : fs.copy(source.path, to);
        return e == 0 ? Status::success() : Status::failure(e);
    }

    TableAddress destination;
    if (Status s = parseName(target, destination); !s) {
        return s;
    }
    const bool sameFile = destination.path == source.path;
    // Copying a table onto itself changes nothing and succeeds, while renaming it to its own name
    // is refused. Stopping here also keeps the code below from removing the target table when it
    // is the source.
    if (sameFile && destination.name == source.name) {
        return move ? Status::failure(error::kAccessDenied) : Status::success();
    }
    KeyedTable to;
    if (Status s = registry_.acquire(destination.path, kCreateMode, true, to.file); !s) {
        return s;
    }
    KeyedTable from;
    const os::OpenMode sourceMode =
        move ? kCreateMode : os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyNone);
    // From here on two files are held, so a failure has to give back the target acquired just
    // before.
    if (Status s = registry_.acquire(source.path, sourceMode, false, from.file); !s) {
        (void)registry_.release(to.file);
        return s;
    }
    Status s = begin(to, true);
    // When both tables lie in one file, the operation begun for `to` covers both.
    if (s.ok() && !sameFile) {
        s = begin(from, move);
    }
    std::optional<std::uint32_t> existing;
    std::optional<std::uint32_t> sourceId;
    if (s.ok()) {
        s = findTable(to.tree(), destination.name, existing);
    }
    // COPY replaces a table of the target name, RENAME refuses to. The removal precedes the search
    // for the source, but if the source is missing the discard below drops it again.
    if (s.ok() && existing) {
        if (move) {
            s = Status::failure(error::kAccessDenied);
        } else {
            s = to.tree().remove(tableNameKey(destination.name));
            if (s.ok()) {
                s = removeWithPrefix(to.tree(), tablePrefix(*existing));
            }
        }
    }
    if (s.ok()) {
        s = findTable(from.tree(), source.name, sourceId);
        if (s.ok() && !sourceId) {
            s = Status::failure(error::kFileNotFound);
        }
    }
    if (s.ok() && move) {
        s = from.tree().remove(tableNameKey(source.name));
    }
    std::uint32_t newId = sourceId.value_or(0);
    // A rename inside one file skips this block: the table keeps its id and entries, and only its
    // name entry is replaced.
    if (s.ok() && (!sameFile || !move)) {
        EntryShift shift;
        std::vector<DefinitionBlock> blocks;
        std::vector<std::uint8_t> stream;
        StoredDefinition definition;
        s = readDefinitionBlocks(from.tree(), *sourceId, blocks);
        if (s.ok()) {
            s = joinDefinition(blocks, stream);
        }
        if (s.ok()) {
            s = decodeDefinition(stream, definition);
        }
        // The flags come from the source's stored definition, not from the program's declaration.
        // After a failed read the key list is empty and the loop does nothing.
        for (const StoredKey& key : definition.keys) {
            shift.keyDuplicates.push_back((key.flags & keyflag::kDuplicates) != 0);
        }
        std::array<std::uint8_t, 4> id{};
        if (s.ok()) {
            s = to.file->issueIdentifier(id);
            shift.newTableId = identifierFrom(id);
        }
        if (s.ok()) {
            s = to.file->issueIdentifier(id);
            shift.base = identifierFrom(id);
            // Starting at the base keeps the last identifier from falling below it when the table
            // has no ids to move.
            shift.largest = shift.base;
        }
        Status inner;
        if (s.ok()) {
            // The callback can only stop the walk, so its own error is kept in `inner` and taken
            // over afterwards. A move removes each source entry only after its copy has been
            // inserted.
            s = forEachWithPrefix(from.tree(), tablePrefix(*sourceId), [&](const Entry& e) {
                inner = to.tree().insert(shift.apply(e));
                if (inner.ok() && move) {
                    inner = from.tree().remove(e.key());
                }
                return inner.ok();
            });
            if (s.ok()) {
                s = inner;
            }
        }
        if (s.ok()) {
            // Identifiers issued after this must lie above the moved ones. With base 100 and a
            // highest source id of 50, the last identifier becomes 150.
            s = to.file->setLastIdentifier(shift.largest);
        }
        newId = shift.newTableId;
    }
    if (s.ok()) {
        // The name entry is written last, when newId is settled: the fresh table id, or the old
        // one for a rename within the file.
        s = to.tree().put(makeEntry(tableNameKey(destination.name), tableNameValue(newId)));
    }
    checked(to, s);
    checked(from, s);
    if (!s.ok()) {
        // Both files drop their changes, so a failed move leaves neither a partial target nor a
        // source short of entries.
        to.file->discardChanges();
        from.file->discardChanges();
    }
    // The operations are ended after a failure too. `from` has none of its own when both tables
    // share a file, hence the test.
    for (KeyedTable* t : {&to, &from}) {
        if (t->file->inOperation()) {
            const Status ended = checked(*t, t->file->endOperation());
            if (s.ok()) {
                s = ended;
            }
        }
    }
    // Both files are released before any result is returned, and an earlier failure outranks a
    // failed release.
    const Status releasedFrom = registry_.release(from.file);
    const Status releasedTo = registry_.release(to.file);
    if (!s.ok()) {
        return s;
    }
    return releasedTo.ok() ? releasedFrom : releasedTo;
}

Status KeyedDriver::copy(DeclaredFile& file, std::string_view newName) {
    return transfer(file, newName, false);
}

Status KeyedDriver::rename(DeclaredFile& file, std::string_view newName) {
    return transfer(file, newName, true);
}

} // namespace shv::storage
