#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace shv::storage::os {

// The open-mode byte of the file interface: access in bits 0-1, sharing in bits 4-6.
struct OpenMode {
    enum Access : std::uint8_t { kReadOnly = 0x00, kWriteOnly = 0x01, kReadWrite = 0x02 };
    enum Share : std::uint8_t {
        kCompatibility = 0x00,
        kDenyAll = 0x10,
        kDenyWrite = 0x20,
        kDenyRead = 0x30,
        kDenyNone = 0x40,
    };

    std::uint8_t value = kReadWrite | kDenyWrite;

    std::uint8_t access() const { return value & 0x03; }
    std::uint8_t share() const { return value & 0x70; }
    bool writable() const { return access() != kReadOnly; }
};

// Outcome of one OS call: `error` is 0 on success, else the error number the file interface
// reports (2 file not found, 5 access denied or sharing violation, 45 bad name, or the system's
// own errno for anything else). `bytes` is how many bytes a read or write moved.
struct IoResult {
    int error = 0;
    std::size_t bytes = 0;
    bool ok() const { return error == 0; }
};

// An open OS file. Every call is independent of a file position.
class OsFile {
public:
    virtual ~OsFile() = default;

    virtual IoResult readAt(std::uint64_t offset, void* buffer, std::size_t length) = 0;
    virtual IoResult writeAt(std::uint64_t offset, const void* buffer, std::size_t length) = 0;
    // Makes every write so far durable (data and length).
    virtual int flush() = 0;
    virtual int setLength(std::uint64_t length) = 0;
    virtual int length(std::uint64_t& length) = 0;

    // Exclusive byte-range locks. They work at any offset, far beyond the file's end too, and
    // exclude every other open of the same file, in this process or another. tryLock does not
    // wait: it fails with error 5 (kAccessDenied) when any part of the range is locked elsewhere.
    virtual int tryLock(std::uint64_t offset, std::uint64_t length) = 0;
    virtual int unlock(std::uint64_t offset, std::uint64_t length) = 0;
};

// Everything the engine asks of the operating system's file system. Tests substitute their
// own implementation (in memory, failing, cutting writes short, losing unflushed writes).
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing file with the access and sharing of `mode`; a sharing conflict with
    // another open of the file fails with error 5.
    virtual int open(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) = 0;
    // Creates the file (emptying an existing one) and opens it; the new directory entry is
    // durable when this returns.
    virtual int create(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) = 0;
    virtual int remove(const std::string& path) = 0;
    // Renames or copies a file; the result is durable (file and directory) when this returns.
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int copy(const std::string& from, const std::string& to) = 0;
    virtual bool exists(const std::string& path) = 0;
    // The absolute, normalised form of a path: the identity of a physical file in a process.
    virtual std::string fullPath(const std::string& path) = 0;
};

// The real file system of this machine.
FileSystem& realFileSystem();

} // namespace shv::storage::os
