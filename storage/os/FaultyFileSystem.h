#pragma once

#include "storage/os/OsFile.h"

#include <array>
#include <cstddef>
#include <memory>

namespace shv::storage::os {

// The kinds of call a FaultyFileSystem counts and can make fail.
enum class FaultyCall : std::uint8_t {
    kRead,       // OsFile::readAt
    kWrite,      // OsFile::writeAt
    kFlush,      // OsFile::flush
    kSetLength,  // OsFile::setLength
    kLength,     // OsFile::length
    kLock,       // OsFile::tryLock
    kUnlock,     // OsFile::unlock
    kOpen,       // FileSystem::open, create, openOrCreate, createScratch
    kNameChange, // FileSystem::remove, removeScratch, rename, copy, replace
    kAny,        // every call above, counted together
};

// Wraps any file system, counts its calls and injects faults chosen by a test: a call that
// fails with a given error, a write cut short, or the "process" stopping at a call. Calls are
// numbered from 1 per kind since construction or the last resetCounters(). A test can run an
// operation once to count its writes and flushes, then rerun it stopping at each of them.
//
// Queries (exists, isDirectory, fullPath) and closing a file are neither counted nor failed,
// except that exists and isDirectory answer false once stopped.
class FaultyFileSystem final : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& inner);
    ~FaultyFileSystem() override;
    FaultyFileSystem(const FaultyFileSystem&) = delete;
    FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

    // Calls of this kind made so far (the failed ones included; none are counted once stopped).
    std::size_t calls(FaultyCall kind) const;
    void resetCounters();

    // Call `number` of `kind` fails with `error` and does nothing.
    void failCall(FaultyCall kind, std::size_t number, int error);
    // Call `number` of `kind` and every later one of that kind fail with `error` (a full disk).
    void failFrom(FaultyCall kind, std::size_t number, int error);
    // Write `number` writes only its first `bytesWritten` bytes and reports error 5 with that
    // byte count.
    void shortWrite(std::size_t number, std::size_t bytesWritten);
    // The process stops at call `number` of `kind`: that call and every later one, of any kind
    // on any handle or on the file system, does nothing and fails with 5. When the stopping
    // call is a write, its first `bytesLanded` bytes still reach the file (a torn write).
    void stopAt(FaultyCall kind, std::size_t number, std::size_t bytesLanded = 0);
    bool stopped() const;
    // Forgets every fault and a stop; handles opened before a stop stay dead.
    void clearFaults();

    int open(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) override;
    int create(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) override;
    int openOrCreate(const std::string& path, OpenMode mode,
                     std::unique_ptr<OsFile>& file) override;
    int remove(const std::string& path) override;
    int createScratch(const std::string& path, OpenMode mode,
                      std::unique_ptr<OsFile>& file) override;
    int removeScratch(const std::string& path) override;
    int rename(const std::string& from, const std::string& to) override;
    int copy(const std::string& from, const std::string& to) override;
    int replace(const std::string& from, const std::string& to) override;
    bool exists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::string fullPath(const std::string& path) override;

    struct Control; // shared with the wrapped handles

private:
    // The error to report instead of making a file-system call, or 0 to make it.
    int refusal(FaultyCall call);
    int wrap(int result, std::unique_ptr<OsFile>& inner, std::unique_ptr<OsFile>& file);

    FileSystem& inner_;
    std::shared_ptr<Control> control_;
};

} // namespace shv::storage::os
