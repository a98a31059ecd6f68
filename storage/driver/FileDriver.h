#pragma once

#include "storage/Status.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/os/OsFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shv::storage {

// A key argument: a key number (0 = the first declared key) or file order.
constexpr int kFileOrder = -1;

// The forms of SET.
struct SetRequest {
    enum class Form {
        File,                     // start of file order
        FileFromRecord,           // file order from a record id
        FileFromKeyValue,         // file order after the row found by the buffer's key value
        KeyOrder,                 // start (NEXT) or end (PREVIOUS) of a key
        KeyFromKeyValue,          // key order from the buffer's key value
        KeyFromKeyValueAndRecord, // key order from the buffer's key value and a record id
        KeyFromRecord,            // key order from the key entry of a given row
    };
    Form form = Form::File;
    int key = kFileOrder;
    std::int64_t recordId = 0;
};

// The forms of BUILD: every key, one key, or a run-time index with its component text and an
// optional filter (rows for which it answers false get no entry). With a progress callback and
// a progress step (the PROGRESS property) the build reports each step in percent; the callback
// answers false to cancel (error 93), and while it runs every other operation on the table
// but CLOSE, NAME and property reads fails with 92.
struct BuildRequest {
    enum class Form { All, OneKey, RuntimeIndex };
    Form form = Form::All;
    int key = kFileOrder;
    std::string components;
    std::function<bool(std::span<const std::uint8_t> row, std::uint32_t recordId)> filter;
    std::function<bool(int keyNumber, int percent)> progress;
};

// A file driver: one virtual per operation of the file interface. The file interface has made
// the state checks and keeps the state bits; the driver does the work. Every operation a
// driver does not offer answers error 80 ("Unsupported File Driver Function"), so a driver
// implements only what it can do.
class FileDriver {
public:
    virtual ~FileDriver() = default;

    // Whole tables and files.
    virtual Status open(DeclaredFile& file, os::OpenMode mode);
    virtual Status close(DeclaredFile& file);
    virtual Status create(DeclaredFile& file);
    virtual Status remove(DeclaredFile& file);
    virtual Status copy(DeclaredFile& file, std::string_view newName);
    virtual Status rename(DeclaredFile& file, std::string_view newName);
    virtual Status build(DeclaredFile& file, const BuildRequest& request);
    virtual Status pack(DeclaredFile& file);
    virtual Status empty(DeclaredFile& file);
    virtual Status logout(DeclaredFile& file);
    virtual Status commit(DeclaredFile& file);
    virtual Status rollback(DeclaredFile& file);
    virtual Status stream(DeclaredFile& file);
    virtual Status flush(DeclaredFile& file);
    virtual Status send(DeclaredFile& file, std::string_view option, std::string& answer);
    virtual Status getProperty(DeclaredFile& file, std::string_view property, int index,
                               std::string& value);
    virtual Status setProperty(DeclaredFile& file, std::string_view property, int index,
                               std::string_view value);

    // Rows and sequences.
    virtual Status add(DeclaredFile& file);
    virtual Status append(DeclaredFile& file);
    virtual Status put(DeclaredFile& file);
    virtual Status deleteRow(DeclaredFile& file);
    virtual Status getByKey(DeclaredFile& file, int key);
    virtual Status getByRecord(DeclaredFile& file, std::uint32_t recordId);
    virtual Status getByKeyAndRecord(DeclaredFile& file, int key, std::uint32_t recordId);
    virtual Status reget(DeclaredFile& file, int key, std::string_view position);
    virtual Status set(DeclaredFile& file, const SetRequest& request);
    virtual Status reset(DeclaredFile& file, int key, std::string_view position);
    virtual Status next(DeclaredFile& file);
    virtual Status previous(DeclaredFile& file);
    virtual Status skip(DeclaredFile& file, std::int32_t count);
    virtual Status bof(DeclaredFile& file, bool& atEnd);
    virtual Status eof(DeclaredFile& file, bool& atEnd);
    virtual Status position(DeclaredFile& file, int key, std::string& position);
    virtual Status pointer(DeclaredFile& file, int key, std::uint32_t& recordId);
    virtual Status records(DeclaredFile& file, int key, std::uint32_t& count);
    virtual Status bytes(DeclaredFile& file, std::uint64_t& bytes);
    virtual Status duplicate(DeclaredFile& file, int key, bool& duplicate);
    virtual Status hold(DeclaredFile& file, std::optional<int> seconds);
    virtual Status release(DeclaredFile& file);
    virtual Status watch(DeclaredFile& file);
    virtual Status noMemo(DeclaredFile& file);
    virtual Status lock(DeclaredFile& file, std::optional<int> seconds);
    virtual Status unlock(DeclaredFile& file);

    // Hooks of the common steps. keyUsable: whether a key argument can be used (46 for a
    // run-time index not yet built). settle: the end of every operation on an open table -
    // commit and leave the file, unless `defer` (streaming, a build with progress events),
    // when a driver may keep its changes and locks a while longer. The defaults do nothing.
    virtual Status keyUsable(DeclaredFile& file, int key);
    virtual Status settle(DeclaredFile& file, bool defer);
    // Whether the open table's file takes no more changes since a write to it failed, until it
    // is closed (a query of the file's state, no operation). The default: never.
    virtual bool writesStopped(const DeclaredFile& file);
    // The table's name while open (path, and \!NAME unless UNNAMED).
    virtual std::string fullName(const DeclaredFile& file);
    // The same name written into `name`, whose storage is reused: the file interface records
    // it after every operation, which should cost no allocation.
    virtual void fullNameInto(const DeclaredFile& file, std::string& name);
    // The file system the driver reaches its files through, for work beside its own (a file
    // made under another name, then moved into place); none by default.
    virtual os::FileSystem* fileSystem() { return nullptr; }
};

} // namespace shv::storage
