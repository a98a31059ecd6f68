/*
 * Copies one open file over another in pieces of at most 1 MiB, and does the same by path with
 * clean-up on failure. The source's length is read once, before the target is emptied, so bytes
 * added later are not copied and a failed length query leaves the target untouched.
 */
#include "storage/os/CopyContents.h"

#include "storage/Status.h"

#include <algorithm>
#include <vector>

namespace shv::storage::os {

int copyContents(OsFile& source, OsFile& target) {
    std::uint64_t total = 0;
    if (int result = source.length(total)) {
        return result;
    }
    if (int result = target.setLength(0)) {
        return result;
    }
    constexpr std::size_t kChunk = 1 << 20;
    // A 300-byte source gets a 300-byte buffer; a 2.5 MiB one gets 1 MiB and, with full reads,
    // takes three rounds. An empty source skips the loop and is only flushed.
    std::vector<unsigned char> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(total, kChunk)));
    for (std::uint64_t offset = 0; offset < total;) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(total - offset, kChunk));
        IoResult read = source.readAt(offset, buffer.data(), wanted);
        if (!read.ok()) {
            return read.error;
        }
        if (read.bytes == 0) {
            break; // the source shrank meanwhile; copy what there is
        }
        IoResult written = target.writeAt(offset, buffer.data(), read.bytes);
        if (!written.ok()) {
            return written.error;
        }
        if (written.bytes != read.bytes) {
            return error::kAccessDenied;
        }
        offset += read.bytes;
    }
    return target.flush();
}

int copyFile(FileSystem& fileSystem, const std::string& from, const std::string& to) {
    std::unique_ptr<OsFile> input;
    if (int result =
            fileSystem.open(from, OpenMode::of(OpenMode::kReadOnly, OpenMode::kDenyWrite), input)) {
        return result;
    }
    std::unique_ptr<OsFile> output;
    if (int result =
            fileSystem.create(to, OpenMode::of(OpenMode::kReadWrite, OpenMode::kDenyAll), output)) {
        return result;
    }
    int result = copyContents(*input, *output);
    // The handle, opened to deny all others, is closed before the removal. The removal's own
    // result is dropped, so the caller sees why the copy failed.
    output.reset();
    if (result != 0) {
        fileSystem.remove(to); // leave no half-copied file behind
    }
    return result;
}

} // namespace shv::storage::os
