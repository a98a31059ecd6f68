#pragma once

#include "storage/os/MemoryFileSystem.h"
#include "storage/os/OsFile.h"
#include "storage/os/PosixFileSystem.h"
#include "tests/storage/support/TempDirectory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shv::storage::os::test {

// A file system under test with a directory of its own: the real one in a temporary
// directory, or a MemoryFileSystem. The contract tests run on both, so the memory one keeps
// the real one's semantics.
class FileSystemBench {
public:
    virtual ~FileSystemBench() = default;
    virtual FileSystem& fileSystem() = 0;
    virtual std::string file(const std::string& name) = 0;
};

class PosixBench final : public FileSystemBench {
public:
    FileSystem& fileSystem() override { return fileSystem_; }
    std::string file(const std::string& name) override { return directory_.file(name); }

private:
    TempDirectory directory_;
    PosixFileSystem fileSystem_;
};

class MemoryBench final : public FileSystemBench {
public:
    MemoryBench() { fileSystem_.makeDirectory("/work"); }
    FileSystem& fileSystem() override { return fileSystem_; }
    std::string file(const std::string& name) override { return "/work/" + name; }

private:
    MemoryFileSystem fileSystem_;
};

struct BenchKind {
    std::string name;
    std::function<std::unique_ptr<FileSystemBench>()> make;
};

inline std::vector<BenchKind> allBenches() {
    return {{"Posix", [] { return std::make_unique<PosixBench>(); }},
            {"Memory", [] { return std::make_unique<MemoryBench>(); }}};
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Reads `length` bytes at `offset` into a string (only as many as the file has).
inline std::string readText(OsFile& file, std::uint64_t offset, std::size_t length) {
    std::string text(length, '\0');
    IoResult result = file.readAt(offset, text.data(), length);
    text.resize(result.ok() ? result.bytes : 0);
    return text;
}

inline int writeText(OsFile& file, std::uint64_t offset, const std::string& text) {
    IoResult result = file.writeAt(offset, text.data(), text.size());
    return result.ok() && result.bytes != text.size() ? 5 : result.error;
}

constexpr OpenMode mode(std::uint8_t value) {
    return OpenMode{value};
}

} // namespace shv::storage::os::test
