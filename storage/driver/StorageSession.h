#pragma once

#include "storage/driver/FileInterface.h"
#include "storage/driver/KeyedDriver.h"
#include "storage/os/OsFile.h"
#include "storage/tree/PhysicalFileRegistry.h"

namespace shv::storage {

// One process's storage engine: its physical files, the engine driver registered as "KEYED"
// and the file interface the program calls. Other drivers ("BASIC") register with the file
// interface as well.
class StorageSession {
public:
    explicit StorageSession(os::FileSystem& fileSystem) : registry_(fileSystem), keyed_(registry_) {
        files_.registerDriver("KEYED", keyed_);
    }

    FileInterface& files() { return files_; }
    KeyedDriver& keyed() { return keyed_; }
    PhysicalFileRegistry& registry() { return registry_; }

private:
    PhysicalFileRegistry registry_;
    KeyedDriver keyed_;
    FileInterface files_;
};

} // namespace shv::storage
