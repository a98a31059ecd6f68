#pragma once

#include "storage/os/BusErrorGuard.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace shv::storage::os {

// A read-only shared mapping of the start of one open file, so that pages are read as from
// memory, without a system call each. It hands out no byte at or past the limit its caller
// names, and maps no further than the file reached when it was last looked at (one fstat,
// only when bytes beyond the mapping are asked for: a file that grew is mapped further).
//
// The file may be shortened underneath at any time, between two uses or during one, by a
// process that ignores the locks too. A touch of a mapped page past the file's end would then
// fault; the bus-error guard turns that into a page of zeros and a hit, and intact() tells the
// caller, after it has used the bytes, that they are not the file's (a short read). The
// mapping is dropped then and made again, to the file's new length, at the next use.
class FileMapping {
public:
    explicit FileMapping(int fd) : fd_(fd) {}
    ~FileMapping() { unmap(); }
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // The `length` bytes at `offset`, good until the next call; false when any of them lies at
    // or past `limit` or past the file's end, or when the system maps this file not at all.
    bool bytesAt(std::uint64_t offset, std::size_t length, std::uint64_t limit,
                 std::span<const std::uint8_t>& bytes);
    // After bytes from bytesAt() were used: false when some of them lay past the file's end
    // by then (they read as zeros); the mapping is dropped.
    bool intact();
    // Drops the mapping (this handle sets the file's length).
    void drop() { unmap(); }

private:
    // Maps the file up to `limit` or its present end, whichever comes first, when that reaches
    // further than the mapping; false when the length cannot be known or nothing is mapped.
    bool extendTo(std::uint64_t limit);
    bool remap(std::uint64_t length);
    void unmap();

    int fd_;
    const std::uint8_t* base_ = nullptr;
    std::uint64_t mapped_ = 0; // the length of the mapping
    bool refused_ = false;     // the system maps this file not at all (or cannot guard it)
    BusErrorGuard guard_;
};

} // namespace shv::storage::os
