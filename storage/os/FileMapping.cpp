#include "storage/os/FileMapping.h"

#include <algorithm>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>

namespace shv::storage::os {

bool FileMapping::bytesAt(std::uint64_t offset, std::size_t length, std::uint64_t limit,
                          std::span<const std::uint8_t>& bytes) {
    if (refused_ || length == 0 || offset > limit || length > limit - offset) {
        return false;
    }
    const std::uint64_t end = offset + length;
    if (end > mapped_ && (!extendTo(limit) || end > mapped_)) {
        return false; // past the file's present end: a read tells what is there
    }
    bytes = {base_ + offset, length};
    return true;
}

bool FileMapping::intact() {
    if (!guard_.hit()) {
        return true;
    }
    unmap(); // pages of zeros stand in for what was cut off
    return false;
}

bool FileMapping::extendTo(std::uint64_t limit) {
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || status.st_size < 0) {
        return false;
    }
    const std::uint64_t wanted = std::min(limit, static_cast<std::uint64_t>(status.st_size));
    return wanted <= mapped_ || remap(wanted);
}

bool FileMapping::remap(std::uint64_t length) {
    if (length > std::numeric_limits<std::size_t>::max()) {
        return false;
    }
    const auto size = static_cast<std::size_t>(length);
    void* moved = MAP_FAILED;
    if (base_ != nullptr) {
        // The pages mapped so far stay mapped where the system can keep them.
        moved = ::mremap(const_cast<std::uint8_t*>(base_), static_cast<std::size_t>(mapped_), size,
                         MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) {
            unmap();
        }
    }
    if (moved == MAP_FAILED) {
        moved = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd_, 0);
        if (moved == MAP_FAILED) {
            refused_ = true;
            return false;
        }
    }
    base_ = static_cast<const std::uint8_t*>(moved);
    mapped_ = length;
    if (!guard_.guard(base_, size)) {
        unmap(); // unguarded, a cut file could end the process: read instead
        refused_ = true;
        return false;
    }
    return true;
}

void FileMapping::unmap() {
    guard_.release();
    if (base_ != nullptr) {
        ::munmap(const_cast<std::uint8_t*>(base_), static_cast<std::size_t>(mapped_));
    }
    base_ = nullptr;
    mapped_ = 0;
}

} // namespace shv::storage::os
