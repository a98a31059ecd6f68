#pragma once

#include "storage/os/OsFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace shv::exchange {

// The read/write buffer of an open comma-delimited file: a window of the file (its first byte's
// offset, the number of valid bytes) and, in buffered mode (QUICKSCAN), the appended bytes not
// yet written. Its storage grows only as far as a window or the collected writes need, up to
// its size, so a large FILEBUFFERS setting costs nothing until it is used.
class CsvBuffer {
public:
    CsvBuffer() = default;

    void attach(storage::os::OsFile* file) { file_ = file; }

    std::size_t size() const { return size_; }
    // Takes the new size; writes out the unwritten bytes first (their error, and then nothing
    // changes) and forgets the window.
    int resize(std::size_t size);

    bool buffered() const { return buffered_; }
    void setBuffered(bool buffered) { buffered_ = buffered; }

    bool dirty() const { return dirtyFrom_ < valid_; }
    std::uint64_t start() const { return start_; }
    std::size_t valid() const { return valid_; }
    // The byte after the last valid one (the end-of-file mark after a short load), or -1 when
    // the buffer holds none there.
    int byteAfterWindow() const {
        return valid_ < storage_.size() && valid_ < size_ ? storage_[valid_] : -1;
    }

    // Writes the unwritten bytes at their place in the file. A failed or short write is error
    // 5; the bytes then stay unwritten, so a later call writes them again.
    int writeOut();

    // The bytes [offset, offset + length) when the window holds them all (unwritten ones
    // included), else empty.
    std::span<const std::uint8_t> covered(std::uint64_t offset, std::size_t length) const;

    // Loads a window of `length` bytes from `offset` (after writing out unwritten bytes) and
    // returns what the file supplied. When that is less than the buffer holds, the byte after
    // the last valid one is set to 26 (Ctrl-Z), an end-of-file mark for a parse running on.
    int load(std::uint64_t offset, std::size_t length, std::span<const std::uint8_t>& bytes);

    // Appends bytes at `offset` (the end of the file). In buffered mode they are collected and
    // reach the file when the buffer cannot take more, on writeOut or before another window is
    // loaded; otherwise, and for pieces larger than the buffer, they are written at once.
    int write(std::uint64_t offset, std::span<const std::uint8_t> bytes);

    // Forgets the window and any unwritten bytes (the file was cut).
    void discard();

private:
    void ensureStorage(std::size_t bytes);

    storage::os::OsFile* file_ = nullptr;
    std::vector<std::uint8_t> storage_;
    std::size_t size_ = 512;
    std::uint64_t start_ = 0;
    std::size_t valid_ = 0;
    std::size_t dirtyFrom_ = 0; // unwritten bytes are [dirtyFrom_, valid_)
    bool buffered_ = false;
};

} // namespace shv::exchange
