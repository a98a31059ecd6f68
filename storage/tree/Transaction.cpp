/*
 * Groups the changes of several files so that they are committed or dropped together. logout()
 * begins a write operation on a file and leaves it open; finish() ends the operations of the files
 * still listed, after a commit as well as after a rollback. One changed file is committed by its
 * own commit(), while several go through commitSeveral(), where an id held in control files ties
 * their separate logs together. Up to the removal of that id a failure drops the logs; once it is
 * removed, phase 2 is attempted on every changed file.
 */
#include "storage/tree/Transaction.h"

#include "storage/tree/PhysicalFile.h"
#include "storage/tree/PhysicalFileRegistry.h"
#include "storage/tree/TreeStatus.h"

#include <algorithm>
#include <ctime>
#include <set>

namespace shv::storage {

namespace {

constexpr std::size_t kMaxControlFiles = 100;

std::array<std::uint8_t, 4> idBytes(std::uint32_t id) {
    // As stored in the marker (little-endian); the control file entries compare these bytes.
    return {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
            static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24)};
}

// The whole entry is key, so a lookup by id has no value part to consider. Id 0x01020304 gives the
// bytes 04 03 02 01, which means the entries do not sort by number.
Entry idEntry(std::uint32_t id) {
    const auto bytes = idBytes(id);
    Entry entry;
    entry.bytes.assign(bytes.begin(), bytes.end());
    entry.keyLength = 4;
    return entry;
}

// The key is the single byte 0xFF, so a file holds at most one marker and put() replaces an
// earlier one. The value is the id in four bytes, the name, and a final zero left from the resize:
// the 15 characters of the default name make 1 + 4 + 15 + 1 = 21 bytes.
Entry markerEntry(std::uint32_t id, const std::string& storedName) {
    const auto bytes = idBytes(id);
    Entry entry;
    entry.bytes.resize(1 + bytes.size() + storedName.size() + 1, 0);
    entry.bytes[0] = 0xFF;
    std::copy(bytes.begin(), bytes.end(), entry.bytes.begin() + 1);
    std::copy(storedName.begin(), storedName.end(), entry.bytes.begin() + 5);
    entry.keyLength = 1;
    return entry;
}

} // namespace

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Without a directory the name stays bare, since a slash in front would make it a path from the
// root.
std::string besideFile(const std::string& dataFile, const std::string& name) {
    const std::string directory = directoryOf(dataFile);
    return directory.empty() ? name : directory + "/" + name;
}

bool TransactionList::contains(const PhysicalFile& file) const {
    return std::any_of(members_.begin(), members_.end(),
                       [&](const Member& m) { return m.file == &file; });
}

Status TransactionList::logout(PhysicalFile& file) {
    if (contains(file)) {
        return Status::success();
    }
    Member member;
    member.file = &file;
    const std::string& named = file.controlFileName();
    member.storedName = named.empty() ? kDefaultStoredName : named;
    // commitSeveral() tells control files apart by comparing these strings, hence the full path;
    // the marker gets storedName instead.
    member.controlFile = registry_.fileSystem().fullPath(
        named.empty() ? besideFile(file.path(), kDefaultFileName) : named);
    // The limit counts distinct control files, not data files: a file whose control file is
    // already in the set adds nothing, while a 101st name is refused. The check runs before
    // beginOperation(), so a refusal leaves the file untouched.
    std::set<std::string> names;
    for (const Member& m : members_) {
        names.insert(m.controlFile);
    }
    names.insert(member.controlFile);
    if (names.size() > kMaxControlFiles) {
        return Status::corrupt(status::kTooManyControlFiles);
    }
    if (Status s = file.beginOperation(true); !s) {
        return s;
    }
    file.setInTransaction(true);
    members_.push_back(member);
    return Status::success();
}

void TransactionList::finish() {
    // Emptied first, so active() and contains() already answer false while the files end their
    // operations.
    std::vector<Member> members;
    members.swap(members_);
    for (Member& m : members) {
        m.file->setInTransaction(false);
        (void)m.file->endOperation();
    }
}

Status TransactionList::rollback() {
    for (Member& m : members_) {
        m.file->discardChanges();
    }
    finish();
    return Status::success();
}

void TransactionList::forget(PhysicalFile& file) {
    auto it = std::find_if(members_.begin(), members_.end(),
                           [&](const Member& m) { return m.file == &file; });
    if (it != members_.end()) {
        it->file->discardChanges();
        it->file->setInTransaction(false);
        members_.erase(it);
    }
}

Status TransactionList::commit() {
    std::vector<Member*> changed;
    // Unchanged files do not count towards the choice below: with three listed and one changed,
    // that one commits alone and no control file is opened.
    for (Member& m : members_) {
        if (m.file->changed() || m.file->changedPageCount() > 0) {
            changed.push_back(&m);
        }
    }
    Status result;
    if (changed.size() == 1) {
        result = changed.front()->file->commit();
    } else if (changed.size() > 1) {
        result = commitSeveral(changed);
    }
    if (!result) {
        for (Member& m : members_) {
            m.file->discardChanges();
        }
    }
    finish();
    return result;
}

Status TransactionList::commitSeveral(std::vector<Member*>& changed) {
    // Step 1: an id that no control file holds, entered into every control file.
    std::vector<std::pair<std::string, PhysicalFile*>> controls;
    // Data files that share a control file yield one element, because inserting the same id twice
    // into one tree would fail as a duplicate key.
    for (Member* m : changed) {
        if (std::none_of(controls.begin(), controls.end(),
                         [&](const auto& c) { return c.first == m->controlFile; })) {
            controls.emplace_back(m->controlFile, nullptr);
        }
    }
    auto closeControls = [&]() {
        for (auto& [name, tcf] : controls) {
            (void)registry_.release(tcf);
            tcf = nullptr;
        }
    };
    for (auto& [name, tcf] : controls) {
        if (Status s = registry_.acquire(
                name, os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyNone), true,
                tcf);
            !s) {
            closeControls();
            return s;
        }
    }
    auto id = static_cast<std::uint32_t>(std::time(nullptr));
    for (std::size_t i = 0; i < controls.size();) {
        PhysicalFile* tcf = controls[i].second;
        std::optional<Entry> existing;
        Status s = tcf->beginOperation(false);
        if (s) {
            s = tcf->tree().find(idEntry(id).key(), existing);
        }
        (void)tcf->endOperation();
        if (!s) {
            closeControls();
            return s;
        }
        // The next id has not been looked up in the files already passed. If 1000 is free in the
        // first but taken in the second, 1001 must be looked up in the first again.
        if (existing) {
            ++id;
            i = 0; // start again with the next id
        } else {
            ++i;
        }
    }
    auto changeControls = [&](bool insert) {
        for (auto& [name, tcf] : controls) {
            Status s = tcf->beginOperation(true);
            if (s) {
                s = insert ? tcf->tree().insert(idEntry(id))
                           : tcf->tree().remove(idEntry(id).key());
            }
            if (!s) {
                tcf->discardChanges();
            }
            // Ending the operation can fail too, so the change counts as made only when both
            // statuses are good; an error from the tree is reported first.
            const Status ended = tcf->endOperation();
            if (!s || !ended) {
                return s ? ended : s;
            }
        }
        return Status::success();
    };
    if (Status s = changeControls(true); !s) {
        (void)changeControls(false);
        closeControls();
        return s;
    }

    // Step 2: the marker and phase 1 in every changed data file.
    auto dropLogs = [&]() {
        for (Member* m : changed) {
            (void)m->file->dropLog();
        }
    };
    // The marker is put before phase 1 so that it belongs to the changes being prepared. A failure
    // on one file drops the logs of all, also of those whose phase 1 succeeded.
    for (Member* m : changed) {
        Status s = m->file->tree().put(markerEntry(id, m->storedName));
        if (s) {
            s = m->file->commitPhase1();
        }
        if (!s) {
            dropLogs();
            (void)changeControls(false);
            closeControls();
            return s;
        }
    }

    // Step 3: the id leaves every control file; from here on the transaction is committed.
    if (Status s = changeControls(false); !s) {
        dropLogs();
        closeControls();
        return s;
    }

    // Step 4: close the control files, then phase 2 everywhere.
    closeControls();
    Status result;
    // An error does not stop the loop: with the ids gone the transaction counts as committed, so
    // the other files must still get their phase 2. The first error is returned.
    for (Member* m : changed) {
        if (Status s = m->file->commitPhase2(); !s && result.ok()) {
            result = s;
        }
    }
    return result;
}

} // namespace shv::storage
