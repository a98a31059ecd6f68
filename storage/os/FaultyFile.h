#pragma once

#include "storage/os/FaultyControl.h"
#include "storage/os/OsFile.h"

#include <cstdint>
#include <memory>
#include <span>

namespace shv::storage::os {

// An open file of a FaultyFileSystem: passes each call to the wrapped file unless the
// control says otherwise.
class FaultyFile final : public OsFile {
public:
    FaultyFile(std::unique_ptr<OsFile> inner, std::shared_ptr<FaultyFileSystem::Control> control);

    IoResult readAt(std::uint64_t offset, void* buffer, std::size_t length) override;
    IoResult writeAt(std::uint64_t offset, const void* buffer, std::size_t length) override;
    // One write call like writeAt: the same faults apply to it, and what lands goes to the
    // wrapped file's own gathered write, so the vectored path is tested under faults too.
    IoResult writeGathered(std::uint64_t offset,
                           std::span<const std::span<const std::uint8_t>> pieces) override;
    int flush() override;
    int setLength(std::uint64_t length) override;
    int length(std::uint64_t& length) override;
    int tryLock(std::uint64_t offset, std::uint64_t length) override;
    int unlock(std::uint64_t offset, std::uint64_t length) override;

private:
    // The error to report instead of making the call, or 0 to make it.
    int refusal(FaultyCall call);

    std::unique_ptr<OsFile> inner_;
    std::shared_ptr<FaultyFileSystem::Control> control_;
    std::uint64_t epoch_;
};

} // namespace shv::storage::os
