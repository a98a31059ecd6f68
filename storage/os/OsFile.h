#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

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

    std::uint8_t value = std::uint8_t{kReadWrite} | std::uint8_t{kDenyWrite};

    // The mode of an access and a sharing (an | of the two enumerations is deprecated).
    static constexpr OpenMode of(Access access, Share share) {
        return OpenMode{static_cast<std::uint8_t>(std::uint8_t{access} | std::uint8_t{share})};
    }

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

// An open OS file. Every call is independent of a file position. One thread at a time uses a
// handle; separate handles are independent (each is its own open for sharing and locks).
class OsFile {
public:
    virtual ~OsFile() = default;

    virtual IoResult readAt(std::uint64_t offset, void* buffer, std::size_t length) = 0;
    // The `length` bytes at `offset` as they lie in a read-only mapping of the file, to be
    // used right away: `bytes` stays good until the next call on this handle. Nothing at or
    // past `limit` is handed out (the caller names how far the file may be read). False for
    // bytes past the file's end, and where the system maps nothing: the caller then reads the
    // bytes with readAt, which tells what is there. The default maps nothing.
    virtual bool mappedAt(std::uint64_t offset, std::size_t length, std::uint64_t limit,
                          std::span<const std::uint8_t>& bytes) {
        (void)offset;
        (void)length;
        (void)limit;
        (void)bytes;
        return false;
    }
    // To be asked once bytes from mappedAt() were used: false when the file was found shorter
    // meanwhile (someone cut it), so that some of them were not the file's bytes but zeros.
    // The caller then takes them as a short read.
    virtual bool mappingIntact() { return true; }
    virtual IoResult writeAt(std::uint64_t offset, const void* buffer, std::size_t length) = 0;
    // Writes the pieces one after another from `offset` on, with the result writeAt() gives
    // for their bytes joined (one call: a fault, or how many bytes were written in all). This
    // default joins them; a file whose system writes scattered buffers in one call overrides it.
    virtual IoResult writeGathered(std::uint64_t offset,
                                   std::span<const std::span<const std::uint8_t>> pieces) {
        std::vector<std::uint8_t> joined;
        for (const std::span<const std::uint8_t> piece : pieces) {
            joined.insert(joined.end(), piece.begin(), piece.end());
        }
        return writeAt(offset, joined.data(), joined.size());
    }
    // Makes every write so far durable (data and length).
    virtual int flush() = 0;
    virtual int setLength(std::uint64_t length) = 0;
    virtual int length(std::uint64_t& length) = 0;

    // Exclusive byte-range locks. They work at any offset, far beyond the file's end too, and
    // exclude every other open of the same file, in this process or another. tryLock does not
    // wait: it fails with error 5 (kAccessDenied) when any part of the range is locked elsewhere.
    // Locks are not re-entrant: a range overlapping one this open already holds fails with 5 as
    // well. unlock takes exactly a range that was locked (else error 5, nothing changes). A
    // range must be 1 byte or longer and end at or below kMaxLockEnd (else error 22). Read-only
    // opens lock too. Closing the file releases its locks.
    virtual int tryLock(std::uint64_t offset, std::uint64_t length) = 0;
    virtual int unlock(std::uint64_t offset, std::uint64_t length) = 0;
};

// Byte-range locks end at or below this offset; the bytes above it belong to the file system's
// own bookkeeping (the emulated sharing of opens).
constexpr std::uint64_t kMaxLockEnd = std::uint64_t{1} << 62;

// Error number for arguments no file could satisfy (an offset beyond 2^63, a lock range of 0
// bytes, an open mode with undefined access or sharing bits).
constexpr int kInvalidArgument = 22;
// Error number of a call the file system does not offer.
constexpr int kNotImplemented = 38;

// Everything the engine asks of the operating system's file system. Tests substitute their
// own implementation (in memory, failing, cutting writes short, losing unflushed writes).
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing file with the access and sharing of `mode`; a sharing conflict with
    // another open of the file fails with error 5. The OS file is opened for reading and
    // writing when the access bits are not 0, else for reading only. Sharing: deny write lets
    // others read only, deny all and deny read let nobody else open the file (every open can
    // read), deny none and compatibility let everybody in whose own sharing allows it.
    virtual int open(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) = 0;
    // Creates the file (emptying an existing one) and opens it; the new directory entry is
    // durable when this returns. Being an open with create allowed, it maps deny read to no
    // sharing. An existing file is emptied only once the sharing check has passed.
    virtual int create(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) = 0;
    // Deletes the file; durable when this returns. Fails with 5 while any open of the file
    // exists, in this process or another (close it first).
    virtual int remove(const std::string& path) = 0;
    // Renames or copies a file; the result is durable (file and directory) when this returns.
    // rename never replaces an existing target (error 17) and fails with 5 while the source is
    // open anywhere. copy replaces an existing target; it reads the source with deny write (5
    // while someone has it open for writing) and writes the target with deny all. Copying a
    // file onto itself does nothing and succeeds.
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int copy(const std::string& from, const std::string& to) = 0;
    // Puts the file `from` in the place of the existing file `to` in one step: at no moment is
    // there no file of that name, and a crash leaves either the old file or the new one. The
    // new file takes the permission bits of the one it replaces. Both must be on one file
    // system (the system's own error otherwise); fails with 5 while either is open anywhere,
    // with 2 when either is missing. Durable (file and directory) when this returns. The
    // fallback here cannot do it in one step and refuses (38, not implemented).
    virtual int replace(const std::string& from, const std::string& to) {
        (void)from;
        (void)to;
        return kNotImplemented;
    }
    // True for any existing directory entry, a directory included.
    virtual bool exists(const std::string& path) = 0;
    // The absolute, normalised form of a path: the identity of a physical file in a process.
    // Symbolic links in the existing part of the path are resolved; an empty path gives "".
    virtual std::string fullPath(const std::string& path) = 0;

    // Opens the file, creating it empty when it does not exist (never emptying an existing
    // one): the open with create allowed of a table's CREATE and of the transaction control
    // file. Maps deny read to no sharing like create; a new directory entry is durable. The
    // file systems of this layer do this in one step; the fallback here serves test doubles.
    virtual int openOrCreate(const std::string& path, OpenMode mode,
                             std::unique_ptr<OsFile>& file) {
        return exists(path) ? open(path, mode, file) : create(path, mode, file);
    }
    // Creates a scratch file, as create does, except that neither the file nor its directory
    // entry is made durable: its bytes need not survive a crash (the key sorter's runs), so
    // it waits for no flush. removeScratch removes it without waiting for the removal to be
    // durable either. The fallbacks here serve test doubles.
    virtual int createScratch(const std::string& path, OpenMode mode,
                              std::unique_ptr<OsFile>& file) {
        return create(path, mode, file);
    }
    virtual int removeScratch(const std::string& path) { return remove(path); }
    // True when the path names an existing directory.
    virtual bool isDirectory(const std::string& path) {
        (void)path;
        return false;
    }
};

// The real file system of this machine.
FileSystem& realFileSystem();

} // namespace shv::storage::os
