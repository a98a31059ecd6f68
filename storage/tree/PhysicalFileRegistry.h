#pragma once

#include "storage/Status.h"
#include "storage/os/OsFile.h"
#include "storage/tree/PhysicalFile.h"
#include "storage/tree/Transaction.h"

#include <map>
#include <memory>
#include <string>

namespace shv::storage {

// The physical files of one process, one per full path, each with a count of users; and the
// process's transaction list. A test that simulates a second process uses a second registry.
class PhysicalFileRegistry {
public:
    explicit PhysicalFileRegistry(os::FileSystem& fileSystem);
    // Files still open are abandoned: their changes dropped, their locks released.
    ~PhysicalFileRegistry();
    PhysicalFileRegistry(const PhysicalFileRegistry&) = delete;
    PhysicalFileRegistry& operator=(const PhysicalFileRegistry&) = delete;

    // Finds the physical file of `path` or opens it with `mode` (the first opener's mode sets
    // the sharing). With `createAllowed` a missing file is created empty. Errors: the OS
    // error (2 missing, 5 sharing), 36 for a file that is not a catalogue file, 5 when a
    // later user asks for write access that the first open did not take.
    Status acquire(const std::string& path, os::OpenMode mode, bool createAllowed,
                   PhysicalFile*& file);
    // One user is done: unless a transaction holds the file, commit its changes (a damaged
    // file drops them instead) and set its physical length to its logical end. The last user
    // closes it.
    Status release(PhysicalFile* file);

    std::size_t users(const std::string& path);
    os::FileSystem& fileSystem() { return fileSystem_; }
    TransactionList& transactions() { return transactions_; }

private:
    struct Holder {
        std::unique_ptr<PhysicalFile> file;
        std::size_t users = 0;
    };

    os::FileSystem& fileSystem_;
    std::map<std::string, Holder> files_;
    TransactionList transactions_{*this};
};

} // namespace shv::storage
