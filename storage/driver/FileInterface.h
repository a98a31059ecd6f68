#pragma once

#include "storage/Status.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileDriver.h"
#include "storage/driver/FileOperation.h"
#include "storage/driver/LastError.h"
#include "storage/os/OsFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shv::storage {

// The one way the program reaches a file: every operation goes through the common steps
// (damage check, state checks, the driver's work, commit or deferral, state bits, last error)
// and then to the driver the declared file names. Drivers register under their names
// ("KEYED", "BASIC"). A declared file must outlive its open (CLOSE it before it goes away).
//
// Keys are given by number from 0 in declaration order; a number the table does not have is
// error 47.
class FileInterface {
public:
    void registerDriver(std::string name, FileDriver& driver);

    // Whole tables and files.
    Status open(DeclaredFile& file, os::OpenMode mode);
    Status share(DeclaredFile& file, os::OpenMode mode);
    Status close(DeclaredFile& file);
    Status create(DeclaredFile& file);
    Status remove(DeclaredFile& file);
    Status copy(DeclaredFile& file, std::string_view newName);
    Status rename(DeclaredFile& file, std::string_view newName);
    Status build(DeclaredFile& file, const BuildRequest& request = {});
    Status pack(DeclaredFile& file);
    Status empty(DeclaredFile& file);
    Status stream(DeclaredFile& file);
    Status flush(DeclaredFile& file);
    Status send(DeclaredFile& file, std::string_view option, std::string& answer);
    // NAME: the full name of an open table, the name variable of a closed one.
    std::string name(DeclaredFile& file);
    Status getProperty(DeclaredFile& file, std::string_view property, int index,
                       std::string& value);
    Status setProperty(DeclaredFile& file, std::string_view property, int index,
                       std::string_view value);

    // The transaction statement: LOGOUT with a time limit in seconds over the given tables,
    // then COMMIT or ROLLBACK of those tables.
    Status logout(int seconds, std::span<DeclaredFile* const> tables);
    Status commit();
    Status rollback();
    bool transactionActive() const { return !transaction_.empty(); }

    // Rows and sequences.
    Status add(DeclaredFile& file);
    Status append(DeclaredFile& file);
    Status put(DeclaredFile& file);
    Status deleteRow(DeclaredFile& file);
    // GET by the buffer's key value, by record id, and by key and record id (read by the
    // record id; the key only has to be usable). The key form has its own name so that a
    // record id held in a signed variable cannot be taken for a key number.
    Status getByKey(DeclaredFile& file, int key);
    Status get(DeclaredFile& file, std::uint32_t recordId);
    Status get(DeclaredFile& file, int key, std::uint32_t recordId);
    Status reget(DeclaredFile& file, int key, std::string_view position);
    Status set(DeclaredFile& file, const SetRequest& request = {});
    Status reset(DeclaredFile& file, int key, std::string_view position);
    Status next(DeclaredFile& file);
    Status previous(DeclaredFile& file);
    Status skip(DeclaredFile& file, std::int32_t count);
    Status bof(DeclaredFile& file, bool& atEnd);
    Status eof(DeclaredFile& file, bool& atEnd);
    Status position(DeclaredFile& file, int key, std::string& position);
    Status pointer(DeclaredFile& file, int key, std::uint32_t& recordId);
    Status records(DeclaredFile& file, int key, std::uint32_t& count);
    Status bytes(DeclaredFile& file, std::uint64_t& bytes);
    Status duplicate(DeclaredFile& file, int key, bool& duplicate);
    Status hold(DeclaredFile& file, std::optional<int> seconds = std::nullopt);
    Status release(DeclaredFile& file);
    Status watch(DeclaredFile& file);
    Status noMemo(DeclaredFile& file);
    Status lock(DeclaredFile& file, std::optional<int> seconds = std::nullopt);
    Status unlock(DeclaredFile& file);

    // The file system the driver of `file` works on (none for an unknown driver or one without
    // files of its own).
    os::FileSystem* fileSystemOf(const DeclaredFile& file);
    // Whether an open table's file takes no more changes since a write to it failed (until the
    // file is closed; PhysicalFile.h). A query: no operation runs and the last error stays.
    bool writesStopped(const DeclaredFile& file);

    // The outcome of the last operation (ERRORCODE, ERROR, ERRORFILE, FILEERRORCODE,
    // FILEERROR).
    const LastError& lastError() const { return lastError_; }

private:
    using Body = std::function<Status(FileDriver&)>;
    // The common steps around one operation; `key` is the key argument (kFileOrder for none).
    Status run(Operation operation, DeclaredFile& file, int key, const Body& body);
    FileDriver* driverFor(const DeclaredFile& file);
    void markOpened(DeclaredFile& file, os::OpenMode mode);
    Status finishTransaction(Operation operation);

    std::map<std::string, FileDriver*> drivers_;
    std::vector<DeclaredFile*> transaction_;
    LastError lastError_;
    // The name of the file of the operation that ran last, written by its driver (kept so that
    // its storage is reused from one operation to the next).
    std::string fileName_;
};

} // namespace shv::storage
