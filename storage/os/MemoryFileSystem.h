#pragma once

#include "storage/os/OsFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shv::storage::os {

// A file system held in memory for tests, with the semantics of the real one: the same
// sharing between opens, the same exclusive non-re-entrant byte-range locks, the same error
// codes, and a model of durability for crash tests.
//
// Durability: every file keeps its durable image and the list of writes and length changes
// issued since its last flush. flush() makes them durable. Directory entries made or dropped
// by create, openOrCreate, rename, copy and remove are durable when the call returns (the real
// file system flushes the directory there), so a created file survives a crash, possibly
// empty. A crash ends the "process": every open handle is dead afterwards (each call fails with
// error 5), its locks and sharing claims are gone, and the file system can be used again as by
// a process started after the crash.
//
// Paths: absolute or relative to a current directory ("/" at first), '/'-separated; "/" exists
// as a directory, others are made with makeDirectory. Files grow to kMaxFileSize bytes at most
// (error 27, file too large, beyond).
//
// Thread-safe; callbacks given to it must not call back into it.
class MemoryFileSystem final : public FileSystem {
public:
    static constexpr std::uint64_t kMaxFileSize = std::uint64_t{256} << 20;

    MemoryFileSystem();
    ~MemoryFileSystem() override;
    MemoryFileSystem(const MemoryFileSystem&) = delete;
    MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

    int open(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) override;
    int create(const std::string& path, OpenMode mode, std::unique_ptr<OsFile>& file) override;
    int openOrCreate(const std::string& path, OpenMode mode,
                     std::unique_ptr<OsFile>& file) override;
    int remove(const std::string& path) override;
    int rename(const std::string& from, const std::string& to) override;
    int copy(const std::string& from, const std::string& to) override;
    int replace(const std::string& from, const std::string& to) override;
    bool exists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::string fullPath(const std::string& path) override;

    // Set-up for tests.
    void setCurrentDirectory(const std::string& directory);
    // Makes a directory whose parent exists (0), else 2; 17 when the name is taken.
    int makeDirectory(const std::string& path);
    // Puts a file with these bytes in place, durable at once, as if it had been there before
    // the process started. The parent directory must exist (else 2).
    int setFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
    // A read-only file refuses opens with write access (error 5), like one without write
    // permission.
    int setReadOnly(const std::string& path, bool readOnly);

    // Inspection: what reads see now, what a crash would leave, how many opens are alive.
    std::optional<std::vector<std::uint8_t>> contents(const std::string& path) const;
    std::optional<std::vector<std::uint8_t>> durableContents(const std::string& path) const;
    std::size_t openCount(const std::string& path) const;

    // One write or length change issued since its file's last flush.
    struct PendingOperation {
        std::string path;
        bool setsLength = false;  // else a write
        std::uint64_t offset = 0; // the write's offset, or the new length
        std::uint64_t length = 0; // the write's byte count (0 for a length change)
    };
    // Every unflushed operation of every file in the order it was issued; the index into this
    // list is the one crashWithSurvivors asks about.
    std::vector<PendingOperation> pendingOperations() const;

    // The process is lost and with it every unflushed operation: only durable images remain.
    void crash();
    // Power loss: each unflushed operation lands or not as `survives(index)` says (index into
    // pendingOperations()); those that land are applied in issue order on top of the durable
    // image. crash() is this with nothing surviving; a process lost while the OS kept running
    // is this with everything surviving. A crash-matrix test can enumerate the subsets of
    // pendingOperations().size() operations, or sample them with a seeded generator.
    void crashWithSurvivors(const std::function<bool(std::size_t index)>& survives);

    struct State; // shared with the open handles, which may outlive this object

private:
    enum class Creation { kNone, kIfMissing, kEmpty };
    int openFile(const std::string& path, OpenMode mode, Creation creation,
                 std::unique_ptr<OsFile>& file);

    std::shared_ptr<State> state_;
};

} // namespace shv::storage::os
