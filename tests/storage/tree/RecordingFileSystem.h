/*
 * Wraps another file system so that a test can look at the calls that reach its files. The three
 * ways of opening go through wrap, which replaces the file that the inner system delivered with a
 * File that notes a call and then forwards it. All these files append to one vector, so it shows
 * the order of calls across files, but not which file a call went to. Each File refers to members
 * of the wrapping file system, which therefore has to outlive the files opened through it.
 */
#pragma once

#include "storage/os/OsFile.h"

#include <memory>
#include <string>
#include <vector>

namespace shv::storage::testing {

// One call on a file, as the commit tests look at them.
struct RecordedCall {
    char kind; // 'r' read, 'w' write, 'f' flush, 'm' bytes handed out from a mapping
    std::uint64_t offset = 0;
    std::size_t length = 0;
    friend bool operator==(const RecordedCall&, const RecordedCall&) = default;
};

// Passes every call through and records the reads, writes and flushes of every file, and the
// bytes that a mapping of the wrapped file handed out.
class RecordingFileSystem final : public os::FileSystem {
public:
    explicit RecordingFileSystem(os::FileSystem& inner) : inner_(inner) {}

    // Open files append to this very vector, so a test may clear it between two steps and then
    // sees only the calls of the second.
    std::vector<RecordedCall> calls;
    // While set, a mapping hands out zeros and reports them as not intact, as the mapping of a
    // file cut underneath does.
    bool mappingCut = false;

    int open(const std::string& path, os::OpenMode mode,
             std::unique_ptr<os::OsFile>& file) override {
        return wrap(inner_.open(path, mode, file), file);
    }
    int create(const std::string& path, os::OpenMode mode,
               std::unique_ptr<os::OsFile>& file) override {
        return wrap(inner_.create(path, mode, file), file);
    }
    int openOrCreate(const std::string& path, os::OpenMode mode,
                     std::unique_ptr<os::OsFile>& file) override {
        return wrap(inner_.openOrCreate(path, mode, file), file);
    }
    int remove(const std::string& path) override { return inner_.remove(path); }
    int rename(const std::string& from, const std::string& to) override {
        return inner_.rename(from, to);
    }
    int copy(const std::string& from, const std::string& to) override {
        return inner_.copy(from, to);
    }
    bool exists(const std::string& path) override { return inner_.exists(path); }
    bool isDirectory(const std::string& path) override { return inner_.isDirectory(path); }
    std::string fullPath(const std::string& path) override { return inner_.fullPath(path); }

private:
    class File final : public os::OsFile {
    public:
        File(std::unique_ptr<os::OsFile> inner, std::vector<RecordedCall>& calls,
             const bool& mappingCut)
            : inner_(std::move(inner)), calls_(calls), mappingCut_(mappingCut) {}
        os::IoResult readAt(std::uint64_t offset, void* buffer, std::size_t length) override {
            // Noted before the call goes on, so a read that fails or comes back short appears too,
            // with the length asked for.
            calls_.push_back({'r', offset, length});
            return inner_->readAt(offset, buffer, length);
        }
        bool mappedAt(std::uint64_t offset, std::size_t length, std::uint64_t limit,
                      std::span<const std::uint8_t>& bytes) override {
            // A mapping that the inner file declines leaves no record.
            if (!inner_->mappedAt(offset, length, limit, bytes)) {
                return false;
            }
            calls_.push_back({'m', offset, length});
            if (mappingCut_) {
                // The span handed out points into this member, so it outlives the call, but only
                // until the next cut mapping refills the buffer or the file is closed.
                zeros_.assign(length, 0);
                bytes = zeros_;
            }
            return true;
        }
        // The flag is read through a reference at the time of the call: setting mappingCut after
        // bytes were handed out still turns the answer to false.
        bool mappingIntact() override { return !mappingCut_ && inner_->mappingIntact(); }
        os::IoResult writeAt(std::uint64_t offset, const void* buffer,
                             std::size_t length) override {
            calls_.push_back({'w', offset, length});
            return inner_->writeAt(offset, buffer, length);
        }
        int flush() override {
            // A flush has no range, so offset and length are 0.
            calls_.push_back({'f', 0, 0});
            return inner_->flush();
        }
        int setLength(std::uint64_t length) override { return inner_->setLength(length); }
        int length(std::uint64_t& length) override { return inner_->length(length); }
        int tryLock(std::uint64_t offset, std::uint64_t length) override {
            return inner_->tryLock(offset, length);
        }
        int unlock(std::uint64_t offset, std::uint64_t length) override {
            return inner_->unlock(offset, length);
        }

    private:
        std::unique_ptr<os::OsFile> inner_;
        std::vector<RecordedCall>& calls_;
        const bool& mappingCut_;
        std::vector<std::uint8_t> zeros_;
    };

    // On an error the inner result goes back unchanged and no File is made.
    int wrap(int result, std::unique_ptr<os::OsFile>& file) {
        if (result == 0) {
            file = std::make_unique<File>(std::move(file), calls, mappingCut);
        }
        return result;
    }

    os::FileSystem& inner_;
};

} // namespace shv::storage::testing
