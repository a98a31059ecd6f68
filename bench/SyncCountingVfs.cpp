/*
 * Wraps SQLite's default file system in one that counts flushes. installSyncCountingVfs copies the
 * default sqlite3_vfs, replaces its open and delete functions and registers the copy as the new
 * default. From then on vfsOpen gives SQLite a CountingFile whose methods forward to the wrapped
 * file stored right behind it. fileSync and vfsDelete add to one process-wide counter, which
 * sqliteFlushesSoFar reads. Databases must be opened after the installation for their flushes to
 * be counted.
 */
#include "bench/SyncCountingVfs.h"

#include <atomic>
#include <sqlite3.h>

namespace shv::bench {

namespace {

std::atomic<std::uint64_t> flushes{0};
// The replaced file system. It is null until the installation and also serves as the mark that the
// installation was done.
sqlite3_vfs* inner = nullptr;
// SQLite keeps the pointer it is given at registration, so this object has static lifetime.
sqlite3_vfs counting{};
const char* const kVfsName = "shv-sync-counting";

// An open file of the counting system: its own header, then the inner system's file.
struct CountingFile {
    // Must stay the first member: SQLite handles the file as a sqlite3_file pointer, which is cast
    // back to CountingFile.
    sqlite3_file base;
    bool syncsDirectory; // the first flush also flushes the folder's entries
};

// The wrapped file starts directly after the header in the same block, which SQLite allocates with
// the size given in szOsFile. The + 1 moves by a whole CountingFile, not by one byte.
sqlite3_file* innerOf(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<CountingFile*>(file) + 1);
}

void count(std::uint64_t n) {
    // Relaxed order is enough, since the total is the only thing shared and no other data is
    // published with it.
    flushes.fetch_add(n, std::memory_order_relaxed);
}

// Closes only the wrapped file; the memory of both belongs to SQLite.
int fileClose(sqlite3_file* file) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xClose(wrapped);
}
int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xRead(wrapped, buffer, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xWrite(wrapped, buffer, amount, offset);
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xTruncate(wrapped, size);
}
int fileSync(sqlite3_file* file, int flags) {
    auto* own = reinterpret_cast<CountingFile*>(file);
    // Counts the request before it is made, whatever its outcome. A newly created journal synced
    // three times adds 2 + 1 + 1 = 4.
    count(own->syncsDirectory ? 2 : 1);
    own->syncsDirectory = false;
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xSync(wrapped, flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xFileSize(wrapped, size);
}
int fileLock(sqlite3_file* file, int level) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xLock(wrapped, level);
}
int fileUnlock(sqlite3_file* file, int level) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xUnlock(wrapped, level);
}
int fileCheckReservedLock(sqlite3_file* file, int* reserved) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xCheckReservedLock(wrapped, reserved);
}
int fileControl(sqlite3_file* file, int operation, void* argument) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xFileControl(wrapped, operation, argument);
}
int fileSectorSize(sqlite3_file* file) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xSectorSize(wrapped);
}
int fileDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xDeviceCharacteristics(wrapped);
}
int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xShmMap(wrapped, region, size, extend, memory);
}
int fileShmLock(sqlite3_file* file, int offset, int n, int flags) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xShmLock(wrapped, offset, n, flags);
}
void fileShmBarrier(sqlite3_file* file) {
    sqlite3_file* wrapped = innerOf(file);
    wrapped->pMethods->xShmBarrier(wrapped);
}
int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xShmUnmap(wrapped, deleteFlag);
}
int fileFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xFetch(wrapped, offset, amount, pointer);
}
int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
    sqlite3_file* wrapped = innerOf(file);
    return wrapped->pMethods->xUnfetch(wrapped, offset, pointer);
}

// The methods of a version-3 file; a file whose inner methods are older gets fewer.
sqlite3_io_methods methodsOf(int version) {
    sqlite3_io_methods methods{};
    // SQLite looks at the version before it uses the later members, so it must not promise more
    // than the wrapped file has.
    methods.iVersion = version;
    methods.xClose = fileClose;
    methods.xRead = fileRead;
    methods.xWrite = fileWrite;
    methods.xTruncate = fileTruncate;
    methods.xSync = fileSync;
    methods.xFileSize = fileSize;
    methods.xLock = fileLock;
    methods.xUnlock = fileUnlock;
    methods.xCheckReservedLock = fileCheckReservedLock;
    methods.xFileControl = fileControl;
    methods.xSectorSize = fileSectorSize;
    methods.xDeviceCharacteristics = fileDeviceCharacteristics;
    // The shared memory methods, used by write-ahead logging, exist from version 2, and the fetch
    // methods from version 3. Below that they stay null.
    if (version >= 2) {
        methods.xShmMap = fileShmMap;
        methods.xShmLock = fileShmLock;
        methods.xShmBarrier = fileShmBarrier;
        methods.xShmUnmap = fileShmUnmap;
    }
    if (version >= 3) {
        methods.xFetch = fileFetch;
        methods.xUnfetch = fileUnfetch;
    }
    return methods;
}

// Open files point into this table, so it has to outlive them. The entry for version v is at index
// v - 1.
const sqlite3_io_methods methodsByVersion[] = {methodsOf(1), methodsOf(2), methodsOf(3)};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* own = reinterpret_cast<CountingFile*>(file);
    // SQLite calls xClose after a failed open only if the methods are set, so they stay null until
    // the wrapped file has its own.
    own->base.pMethods = nullptr;
    sqlite3_file* wrapped = innerOf(file);
    const int rc = inner->xOpen(inner, name, wrapped, flags, outFlags);
    // The test is on the methods, not on rc: a failed open that did set them still needs closing,
    // and SQLite can reach the wrapped xClose only through this file's methods.
    if (wrapped->pMethods == nullptr) {
        return rc;
    }
    // The system's file system flushes the folder once with the first flush of a journal it
    // has just created, so that the journal's name is durable before the database changes.
    const bool journal =
        (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL)) != 0;
    own->syncsDirectory = journal && (flags & SQLITE_OPEN_CREATE) != 0;
    const int version = wrapped->pMethods->iVersion;
    // Clamps the version to the table: 0 gives index 0, 2 gives index 1, and 4 gives index 2,
    // because there are no forwarding functions for methods beyond version 3.
    own->base.pMethods = &methodsByVersion[version < 1 ? 0 : (version > 3 ? 2 : version - 1)];
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
    // A delete without the directory flag asks for no flush and adds nothing.
    if (syncDirectory != 0) {
        count(1);
    }
    return inner->xDelete(inner, name, syncDirectory);
}

} // namespace

bool installSyncCountingVfs(std::string& error) {
    // A repeated call must stop here. The default would by then be the counting system itself, and
    // wrapping it would make vfsOpen call itself without end.
    if (inner != nullptr) {
        return true;
    }
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    if (system == nullptr) {
        error = "SQLite has no default file system";
        return false;
    }
    // Everything but opening and deleting is the replaced system's own.
    counting = *system;
    // The copied link belongs to the system's place in SQLite's list; registration sets a new one.
    counting.pNext = nullptr;
    counting.zName = kVfsName;
    // Reserves room for both parts of a file. If the header took 16 bytes and the system's file
    // 120, SQLite would allocate 136.
    counting.szOsFile = static_cast<int>(sizeof(CountingFile)) + system->szOsFile;
    counting.xOpen = vfsOpen;
    counting.xDelete = vfsDelete;
    // Set before registering, because vfsOpen and vfsDelete use it as soon as SQLite can call
    // them. A failed registration clears it again, so a later call can retry.
    inner = system;
    if (const int rc = sqlite3_vfs_register(&counting, 1); rc != SQLITE_OK) {
        inner = nullptr;
        error = std::string("cannot register the counting file system: ") + sqlite3_errstr(rc);
        return false;
    }
    return true;
}

// The total is never reset, so the flushes of one piece of work are the difference between two
// readings.
std::uint64_t sqliteFlushesSoFar() {
    return flushes.load(std::memory_order_relaxed);
}

} // namespace shv::bench
