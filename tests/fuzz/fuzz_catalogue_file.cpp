// Arbitrary bytes opened as a catalogue file and walked: every entry, a few searches, the
// integrity check, and one change committed through a writer. Whatever the bytes, the engine
// may refuse them (error 36 at open, error 90 with a status later, or an OS-style error from
// the in-memory file system) but must never crash, hang or read out of bounds.
#include "storage/os/MemoryFileSystem.h"
#include "storage/tree/IntegrityChecker.h"
#include "storage/tree/PhysicalFileRegistry.h"
#include "storage/tree/ShareMode.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace shv::storage;

namespace {

void expectKnown(const Status& s) {
    // Only "not a catalogue file", an internal failure, or a file-system error are answers.
    if (!s.ok() && s.error != error::kInvalidDataFile && s.error != error::kFileSystemError &&
        s.error != error::kAccessDenied && s.error != error::kFileNotFound && s.error != 27) {
        std::abort();
    }
}

void walk(PhysicalFile& file) {
    if (!file.beginOperation(false)) {
        return;
    }
    std::size_t entries = 0;
    expectKnown(file.tree().forEach([&](const Entry& e) {
        entries += e.length() > 0 ? 1 : 0;
        return entries < 100000;
    }));
    const std::uint8_t probes[][3] = {{0x00}, {0x41, 0x42}, {0xFF, 0xFF, 0xFF}};
    for (const auto& probe : probes) {
        std::optional<Entry> found;
        expectKnown(file.tree().find(probe, found));
        expectKnown(file.tree().firstAfter(probe, found));
        expectKnown(file.tree().lastBefore(probe, found));
        expectKnown(file.tree().lastWithPrefix(std::span(probe, 1), found));
    }
    (void)file.endOperation();
    (void)checkFile(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    os::MemoryFileSystem fs;
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (fs.setFile("/fuzz.shv", bytes) != 0) {
        return 0;
    }
    {
        PhysicalFileRegistry registry(fs);
        PhysicalFile* file = nullptr;
        const Status opened = registry.acquire(
            "/fuzz.shv", os::OpenMode::of(os::OpenMode::kReadOnly, os::OpenMode::kDenyWrite), false,
            file);
        expectKnown(opened);
        if (opened) {
            walk(*file);
            (void)registry.release(file);
        }
    }
    {
        // A writer repairs a pending log and commits a change on top of whatever is there.
        PhysicalFileRegistry registry(fs);
        PhysicalFile* file = nullptr;
        const Status opened = registry.acquire(
            "/fuzz.shv", os::OpenMode::of(os::OpenMode::kReadWrite, os::OpenMode::kDenyWrite),
            false, file);
        expectKnown(opened);
        if (opened) {
            if (file->beginOperation(true)) {
                Entry entry;
                entry.bytes = {0x41, 0x42, 0x43, 0x44, 0x45};
                entry.keyLength = 2;
                Status s = file->tree().put(entry);
                expectKnown(s);
                if (!s) {
                    file->markDamaged(s);
                } else {
                    expectKnown(file->tree().remove(std::span(entry.bytes).first(2)));
                }
                expectKnown(file->endOperation());
            }
            if (!file->damaged()) {
                walk(*file);
            }
            (void)registry.release(file);
        }
    }
    return 0;
}
