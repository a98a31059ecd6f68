/*
 * Carries each file operation from the program to the driver named by the declared file, wrapped
 * in the same steps. The operation methods pack their driver call into a callback and hand it to
 * run, which decides from the table's state whether the callback runs at all, then settles the
 * driver, updates the state and records the outcome in lastError_. Opening, closing and unlocking
 * adjust the state further once run returns. LOGOUT, COMMIT and ROLLBACK span several tables:
 * transaction_ holds the tables logged out, they pass through run one by one, and the last error
 * is recorded again for the statement as a whole.
 */
#include "storage/driver/FileInterface.h"

#include "storage/driver/StateChecks.h"

#include <algorithm>

namespace shv::storage {
namespace {

// Tells run which operations must ask keyUsable first. BUILD is left out although its request
// holds a key: a run-time index has to be buildable before it is usable.
bool usesKeyArgument(Operation operation) {
    switch (operation) {
    case Operation::GetByKey:
    case Operation::GetByKeyAndRecord:
    case Operation::Reget:
    case Operation::Set:
    case Operation::Reset:
    case Operation::Position:
    case Operation::Pointer:
    case Operation::Records:
    case Operation::Duplicate:
        return true;
    default:
        return false;
    }
}

} // namespace

// The map keeps a plain pointer and takes no ownership, so a driver must outlive its use through
// this interface. Registering a name again replaces the earlier driver.
void FileInterface::registerDriver(std::string name, FileDriver& driver) {
    drivers_[std::move(name)] = &driver;
}

// Uses find, so an unknown driver name gives null and adds no entry to the map.
FileDriver* FileInterface::driverFor(const DeclaredFile& file) {
    auto it = drivers_.find(file.driver);
    return it == drivers_.end() ? nullptr : it->second;
}

os::FileSystem* FileInterface::fileSystemOf(const DeclaredFile& file) {
    FileDriver* driver = driverFor(file);
    return driver == nullptr ? nullptr : driver->fileSystem();
}

// An operation refused for an unknown driver, for damage or by the state checks never reaches
// body, so output arguments then keep what the calling method put in them beforehand.
Status FileInterface::run(Operation operation, DeclaredFile& file, int key, const Body& body) {
    FileDriver* driver = driverFor(file);
    Status result;
    if (driver == nullptr) {
        result = Status::failure(error::kUnsupportedFunction);
    } else if (file.state.damaged() && operation != Operation::Close &&
               operation != Operation::Name) {
        // A damaged table refuses everything until it is closed.
        result = file.state.damage;
    } else {
        const StateVerdict verdict = checkState(operation, file.state);
        // A skipped operation counts as a success without body, settle or updateState, so the
        // state stays as it was.
        if (verdict.skip) {
            driver->fullNameInto(file, fileName_);
            lastError_.record(Status::success(), fileName_);
            return Status::success();
        }
        if (!verdict.proceed()) {
            result = Status::failure(verdict.error);
        } else {
            // The result is still the default success here, so body runs unless keyUsable objects.
            // On a table that is not open the key reaches the driver unchecked.
            if (key != kFileOrder && usesKeyArgument(operation) &&
                file.state.has(statebit::kOpen)) {
                result = driver->keyUsable(file, key);
            }
            if (result.ok()) {
                result = body(*driver);
            }
            // Settling follows a failed operation too, so that the driver can leave the file
            // either way.
            if (operation != Operation::Close && file.state.has(statebit::kOpen)) {
                // These bits are read before updateState applies the outcome of this operation.
                const bool defer = file.state.has(statebit::kStreaming) ||
                                   file.state.has(statebit::kBuilding | statebit::kProgressEvents);
                const Status settled = driver->settle(file, defer);
                // The operation's own error wins over a settling error. After a success, a
                // settling error becomes the result, because the commit is part of the operation.
                if (result.ok() && !settled.ok()) {
                    result = settled;
                }
            }
            // A file system error, from the operation or taken over from settling, marks the open
            // table as damaged. The whole Status is kept because later operations hand it back
            // unchanged, and the damaged() test preserves the first one.
            if (result.error == error::kFileSystemError && !file.state.damaged() &&
                file.state.has(statebit::kOpen)) {
                file.state.damage = result;
            }
        }
        // Gets the final outcome, settling included, so an operation whose commit failed is not
        // entered in the state as a success.
        updateState(operation, result.ok(), file.state);
    }
    if (driver != nullptr) {
        driver->fullNameInto(file, fileName_);
        lastError_.record(result, fileName_);
    } else {
        lastError_.record(result, file.name);
    }
    return result;
}

// A closed table or an unknown driver answers false without the driver being asked.
bool FileInterface::writesStopped(const DeclaredFile& file) {
    FileDriver* driver = driverFor(file);
    return driver != nullptr && file.state.has(statebit::kOpen) && driver->writesStopped(file);
}

// Sets bits but clears none, so it relies on a fresh state such as close leaves behind.
// exclusiveByMode remembers that the exclusive access came from the open mode, so that unlock does
// not take it away together with a table lock.
void FileInterface::markOpened(DeclaredFile& file, os::OpenMode mode) {
    if (mode.writable()) {
        file.state.set(statebit::kWrite);
    }
    const bool exclusive =
        mode.share() == os::OpenMode::kDenyWrite || mode.share() == os::OpenMode::kDenyAll;
    file.state.exclusiveByMode = exclusive;
    if (exclusive) {
        file.state.set(statebit::kExclusive);
    }
}

Status FileInterface::open(DeclaredFile& file, os::OpenMode mode) {
    Status s =
        run(Operation::Open, file, kFileOrder, [&](FileDriver& d) { return d.open(file, mode); });
    // A skipped operation also reports success, so kOpen is tested as well before the mode is
    // noted.
    if (s.ok() && file.state.has(statebit::kOpen)) {
        markOpened(file, mode);
    }
    return s;
}

// SHARE calls the driver's open too; only the operation passed to run sets it apart in the state
// checks and updates.
Status FileInterface::share(DeclaredFile& file, os::OpenMode mode) {
    Status s =
        run(Operation::Share, file, kFileOrder, [&](FileDriver& d) { return d.open(file, mode); });
    if (s.ok() && file.state.has(statebit::kOpen)) {
        markOpened(file, mode);
    }
    return s;
}

Status FileInterface::close(DeclaredFile& file) {
    // Set inside the callback to tell a close the driver carried out from one that run refused or
    // skipped. After a refusal the state and the transaction list must stay as they are.
    bool closed = false;
    Status s = run(Operation::Close, file, kFileOrder, [&](FileDriver& d) {
        closed = true;
        return d.close(file);
    });
    // A close that reached the driver leaves the table closed whatever it reports.
    if (closed) {
        // The fresh state also drops stored damage, which is what lets a damaged table be used
        // again after CLOSE. Erasing the pointer keeps a later COMMIT or ROLLBACK from reaching a
        // table that may be gone by then.
        file.state = TableState{};
        std::erase(transaction_, &file);
    }
    return s;
}

Status FileInterface::create(DeclaredFile& file) {
    return run(Operation::Create, file, kFileOrder, [&](FileDriver& d) { return d.create(file); });
}

Status FileInterface::remove(DeclaredFile& file) {
    return run(Operation::Remove, file, kFileOrder, [&](FileDriver& d) { return d.remove(file); });
}

Status FileInterface::copy(DeclaredFile& file, std::string_view newName) {
    return run(Operation::Copy, file, kFileOrder,
               [&](FileDriver& d) { return d.copy(file, newName); });
}

Status FileInterface::rename(DeclaredFile& file, std::string_view newName) {
    return run(Operation::Rename, file, kFileOrder,
               [&](FileDriver& d) { return d.rename(file, newName); });
}

Status FileInterface::build(DeclaredFile& file, const BuildRequest& request) {
    return run(Operation::Build, file, kFileOrder,
               [&](FileDriver& d) { return d.build(file, request); });
}

Status FileInterface::pack(DeclaredFile& file) {
    return run(Operation::Pack, file, kFileOrder, [&](FileDriver& d) { return d.pack(file); });
}

Status FileInterface::empty(DeclaredFile& file) {
    return run(Operation::Empty, file, kFileOrder, [&](FileDriver& d) { return d.empty(file); });
}

Status FileInterface::stream(DeclaredFile& file) {
    return run(Operation::Stream, file, kFileOrder, [&](FileDriver& d) { return d.stream(file); });
}

Status FileInterface::flush(DeclaredFile& file) {
    return run(Operation::Flush, file, kFileOrder, [&](FileDriver& d) { return d.flush(file); });
}

Status FileInterface::send(DeclaredFile& file, std::string_view option, std::string& answer) {
    // Cleared first so that an operation refused before the driver leaves no answer from an
    // earlier call. The other methods with an output argument reset it for the same reason, so a
    // caller needs the Status to tell a real zero or false from a refusal.
    answer.clear();
    return run(Operation::Send, file, kFileOrder,
               [&](FileDriver& d) { return d.send(file, option, answer); });
}

// The status of run is dropped: a refused call gives an empty string, and the reason is found only
// in lastError.
std::string FileInterface::name(DeclaredFile& file) {
    std::string result;
    run(Operation::Name, file, kFileOrder, [&](FileDriver& d) {
        result = d.fullName(file);
        return Status::success();
    });
    return result;
}

Status FileInterface::getProperty(DeclaredFile& file, std::string_view property, int index,
                                  std::string& value) {
    value.clear();
    return run(Operation::PropertyGet, file, kFileOrder,
               [&](FileDriver& d) { return d.getProperty(file, property, index, value); });
}

Status FileInterface::setProperty(DeclaredFile& file, std::string_view property, int index,
                                  std::string_view value) {
    return run(Operation::PropertySet, file, kFileOrder,
               [&](FileDriver& d) { return d.setProperty(file, property, index, value); });
}

// Each table is locked, logged out by its driver and then entered in transaction_; the first
// failure ends the loop and starts the undo below. An empty list succeeds but starts no
// transaction, so a COMMIT after it fails with kLogoutNotActive.
Status FileInterface::logout(int seconds, std::span<DeclaredFile* const> tables) {
    const auto alreadyActive = [&] {
        return !transaction_.empty() ||
               std::any_of(tables.begin(), tables.end(), [](const DeclaredFile* t) {
                   return t->state.has(statebit::kTransaction);
               });
    };
    // Checked over all the tables before the first lock is taken, so a refusal here has nothing to
    // undo.
    if (alreadyActive()) {
        const Status s = Status::failure(error::kLogoutAlreadyActive);
        lastError_.record(s, tables.empty() ? std::string() : tables.front()->name);
        return s;
    }
    Status failure;
    DeclaredFile* failed = nullptr;
    std::vector<DeclaredFile*> locked;
    for (DeclaredFile* table : tables) {
        if (!table->state.has(statebit::kOpen)) {
            failure = Status::failure(error::kFileNotOpen);
            failed = table;
            break;
        }
        const bool lockedBefore = table->state.has(statebit::kLocked);
        // The limit goes to each lock in turn, not to the statement as a whole: with three tables
        // and a limit of 5, each lock is given 5. Whatever error the lock or the driver's logout
        // reports, the program sees kUnableToLogTransaction.
        if (Status s = lock(*table, seconds); !s) {
            failure = Status::failure(error::kUnableToLogTransaction);
            failed = table;
            break;
        }
        // Listed before the driver's logout runs, since a table whose logout fails still holds the
        // lock just taken.
        if (!lockedBefore) {
            locked.push_back(table);
        }
        if (Status s = run(Operation::Logout, *table, kFileOrder,
                           [&](FileDriver& d) { return d.logout(*table); });
            !s) {
            failure = Status::failure(error::kUnableToLogTransaction);
            failed = table;
            break;
        }
        transaction_.push_back(table);
    }
    if (failure.ok()) {
        lastError_.record(Status::success(), tables.empty() ? std::string() : tables.front()->name);
        return failure;
    }
    // Undo what was taken: roll the listed tables back and give up the locks taken here.
    (void)finishTransaction(Operation::Rollback);
    // The table whose logout failed is not in transaction_, so the rollback did not unlock it.
    // With tables A and B where the logout of B fails, the rollback covers A and this loop unlocks
    // B; the bit test passes over tables already unlocked.
    for (DeclaredFile* table : locked) {
        if (table->state.has(statebit::kLocked)) {
            (void)unlock(*table);
        }
    }
    std::string failedName;
    if (failed != nullptr) {
        failedName = failed->openName.empty() ? failed->name : failed->openName;
    }
    // Recorded last because the rollback and the unlocks above go through run and overwrite the
    // last error.
    lastError_.record(failure, failedName);
    return failure;
}

// A commit stops at the first failure and leaves the remaining tables untried, while a rollback
// visits all of them and reports the first failure. Locks are given up only after the loop, so
// none is released here while another table is still to be ended.
Status FileInterface::finishTransaction(Operation operation) {
    std::vector<DeclaredFile*> tables;
    // Taking the list empties transaction_, so the transaction counts as over unless a failed
    // commit puts tables back below.
    tables.swap(transaction_);
    Status first;
    for (DeclaredFile* table : tables) {
        Status s = run(operation, *table, kFileOrder, [&](FileDriver& d) {
            return operation == Operation::Commit ? d.commit(*table) : d.rollback(*table);
        });
        if (first.ok() && !s.ok()) {
            first = s;
            if (operation == Operation::Commit) {
                break;
            }
        }
    }
    if (operation == Operation::Commit && !first.ok()) {
        // The changes are gone, but the tables are still in the transaction: the program ends
        // it with ROLLBACK, which gives up the locks (until then CLOSE refuses with 56).
        for (DeclaredFile* table : tables) {
            // Only tables whose transaction bit is still set return to the list. With A, B and C
            // where B fails, the commit of C was not attempted, and A returns only if its own
            // commit left the bit set.
            if (table->state.has(statebit::kTransaction)) {
                transaction_.push_back(table);
            }
        }
        // A failure in first means that at least one table was visited, so front() exists.
        lastError_.record(first, tables.front()->openName);
        return first;
    }
    for (DeclaredFile* table : tables) {
        if (table->state.has(statebit::kLocked)) {
            (void)unlock(*table);
        }
    }
    // Replaces what the unlocks recorded. The list is empty when LOGOUT fails on its first table
    // and has nothing to roll back.
    lastError_.record(first, tables.empty() ? std::string() : tables.front()->openName);
    return first;
}

Status FileInterface::commit() {
    // Tested here because finishTransaction treats an empty list as a success.
    if (transaction_.empty()) {
        const Status s = Status::failure(error::kLogoutNotActive);
        lastError_.record(s, std::string());
        return s;
    }
    return finishTransaction(Operation::Commit);
}

Status FileInterface::rollback() {
    if (transaction_.empty()) {
        const Status s = Status::failure(error::kLogoutNotActive);
        lastError_.record(s, std::string());
        return s;
    }
    return finishTransaction(Operation::Rollback);
}

Status FileInterface::add(DeclaredFile& file) {
    return run(Operation::Add, file, kFileOrder, [&](FileDriver& d) { return d.add(file); });
}

Status FileInterface::append(DeclaredFile& file) {
    return run(Operation::Append, file, kFileOrder, [&](FileDriver& d) { return d.append(file); });
}

Status FileInterface::put(DeclaredFile& file) {
    return run(Operation::Put, file, kFileOrder, [&](FileDriver& d) { return d.put(file); });
}

Status FileInterface::deleteRow(DeclaredFile& file) {
    return run(Operation::Delete, file, kFileOrder,
               [&](FileDriver& d) { return d.deleteRow(file); });
}

Status FileInterface::getByKey(DeclaredFile& file, int key) {
    return run(Operation::GetByKey, file, key,
               [&](FileDriver& d) { return d.getByKey(file, key); });
}

Status FileInterface::get(DeclaredFile& file, std::uint32_t recordId) {
    return run(Operation::GetByRecord, file, kFileOrder,
               [&](FileDriver& d) { return d.getByRecord(file, recordId); });
}

Status FileInterface::get(DeclaredFile& file, int key, std::uint32_t recordId) {
    return run(Operation::GetByKeyAndRecord, file, key,
               [&](FileDriver& d) { return d.getByKeyAndRecord(file, key, recordId); });
}

Status FileInterface::reget(DeclaredFile& file, int key, std::string_view position) {
    return run(Operation::Reget, file, key,
               [&](FileDriver& d) { return d.reget(file, key, position); });
}

Status FileInterface::set(DeclaredFile& file, const SetRequest& request) {
    // The key comes from the request, so a default request, with kFileOrder, skips the keyUsable
    // check.
    return run(Operation::Set, file, request.key,
               [&](FileDriver& d) { return d.set(file, request); });
}

Status FileInterface::reset(DeclaredFile& file, int key, std::string_view position) {
    return run(Operation::Reset, file, key,
               [&](FileDriver& d) { return d.reset(file, key, position); });
}

Status FileInterface::next(DeclaredFile& file) {
    return run(Operation::Next, file, kFileOrder, [&](FileDriver& d) { return d.next(file); });
}

Status FileInterface::previous(DeclaredFile& file) {
    return run(Operation::Previous, file, kFileOrder,
               [&](FileDriver& d) { return d.previous(file); });
}

Status FileInterface::skip(DeclaredFile& file, std::int32_t count) {
    return run(Operation::Skip, file, kFileOrder,
               [&](FileDriver& d) { return d.skip(file, count); });
}

Status FileInterface::bof(DeclaredFile& file, bool& atEnd) {
    atEnd = false;
    return run(Operation::Bof, file, kFileOrder, [&](FileDriver& d) { return d.bof(file, atEnd); });
}

Status FileInterface::eof(DeclaredFile& file, bool& atEnd) {
    atEnd = false;
    return run(Operation::Eof, file, kFileOrder, [&](FileDriver& d) { return d.eof(file, atEnd); });
}

Status FileInterface::position(DeclaredFile& file, int key, std::string& position) {
    position.clear();
    return run(Operation::Position, file, key,
               [&](FileDriver& d) { return d.position(file, key, position); });
}

Status FileInterface::pointer(DeclaredFile& file, int key, std::uint32_t& recordId) {
    recordId = 0;
    return run(Operation::Pointer, file, key,
               [&](FileDriver& d) { return d.pointer(file, key, recordId); });
}

Status FileInterface::records(DeclaredFile& file, int key, std::uint32_t& count) {
    count = 0;
    return run(Operation::Records, file, key,
               [&](FileDriver& d) { return d.records(file, key, count); });
}

Status FileInterface::bytes(DeclaredFile& file, std::uint64_t& bytes) {
    bytes = 0;
    return run(Operation::Bytes, file, kFileOrder,
               [&](FileDriver& d) { return d.bytes(file, bytes); });
}

Status FileInterface::duplicate(DeclaredFile& file, int key, bool& duplicate) {
    duplicate = false;
    return run(Operation::Duplicate, file, key,
               [&](FileDriver& d) { return d.duplicate(file, key, duplicate); });
}

Status FileInterface::hold(DeclaredFile& file, std::optional<int> seconds) {
    return run(Operation::Hold, file, kFileOrder,
               [&](FileDriver& d) { return d.hold(file, seconds); });
}

Status FileInterface::release(DeclaredFile& file) {
    return run(Operation::Release, file, kFileOrder,
               [&](FileDriver& d) { return d.release(file); });
}

Status FileInterface::watch(DeclaredFile& file) {
    return run(Operation::Watch, file, kFileOrder, [&](FileDriver& d) { return d.watch(file); });
}

Status FileInterface::noMemo(DeclaredFile& file) {
    return run(Operation::NoMemo, file, kFileOrder, [&](FileDriver& d) { return d.noMemo(file); });
}

Status FileInterface::lock(DeclaredFile& file, std::optional<int> seconds) {
    return run(Operation::Lock, file, kFileOrder,
               [&](FileDriver& d) { return d.lock(file, seconds); });
}

Status FileInterface::unlock(DeclaredFile& file) {
    Status s =
        run(Operation::Unlock, file, kFileOrder, [&](FileDriver& d) { return d.unlock(file); });
    // A table opened with kDenyAll keeps kExclusive after LOCK and UNLOCK, because exclusiveByMode
    // is true. It also stays while kLocked is still set after a successful unlock.
    if (s.ok() && !file.state.has(statebit::kLocked) && !file.state.exclusiveByMode) {
        // The table lock gave exclusive access; it ends with the lock.
        file.state.clear(statebit::kExclusive);
    }
    return s;
}

} // namespace shv::storage
