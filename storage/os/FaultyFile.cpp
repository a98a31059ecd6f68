/*
 * Puts a fault decision in front of every call on a wrapped open file. Each method first asks the
 * shared control, which counts the call, and reaches the inner file only if the verdict allows it.
 * Writes differ from the rest: their verdict may let a leading part of the data land before an
 * error is reported. The control is shared with the file system that made the handle, so a stop
 * met by one handle is seen by the others.
 */
#include "storage/os/FaultyFile.h"

#include "storage/Status.h"

#include <algorithm>
#include <vector>

namespace shv::storage::os {

// The epoch is read through control_, since the parameter has been moved from by then; this relies
// on control_ being declared before epoch_. The epoch never changes afterwards, which is how a
// handle older than a cleared stop is recognised.
FaultyFile::FaultyFile(std::unique_ptr<OsFile> inner,
                       std::shared_ptr<FaultyFileSystem::Control> control)
    : inner_(std::move(inner)), control_(std::move(control)), epoch_(control_->currentEpoch()) {}

// Enough for calls that either happen or do not; a write also needs the verdict's byte count, so
// it asks the control itself.
int FaultyFile::refusal(FaultyCall call) {
    FaultyVerdict verdict = control_->decide(call, epoch_);
    return verdict.action == FaultyVerdict::kProceed ? 0 : verdict.error;
}

IoResult FaultyFile::readAt(std::uint64_t offset, void* buffer, std::size_t length) {
    if (int error = refusal(FaultyCall::kRead)) {
        return {error, 0};
    }
    return inner_->readAt(offset, buffer, length);
}

// Wrapped as a single piece so that both forms of write share one decision and are counted once.
IoResult FaultyFile::writeAt(std::uint64_t offset, const void* buffer, std::size_t length) {
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(buffer), length);
    return writeGathered(offset, std::span<const std::span<const std::uint8_t>>(&bytes, 1));
}

IoResult FaultyFile::writeGathered(std::uint64_t offset,
                                   std::span<const std::span<const std::uint8_t>> pieces) {
    FaultyVerdict verdict = control_->decide(FaultyCall::kWrite, epoch_);
    switch (verdict.action) {
    case FaultyVerdict::kProceed:
        return inner_->writeGathered(offset, pieces);
    case FaultyVerdict::kFail:
        return {verdict.error, 0};
    case FaultyVerdict::kShortWrite:
    case FaultyVerdict::kTornStop: {
        // The first verdict.bytes bytes of the pieces land, in their order.
        std::vector<std::span<const std::uint8_t>> landing;
        std::size_t left = verdict.bytes;
        // With pieces of 100 and 50 bytes and 120 allowed, the first lands whole and the second is
        // cut to 20.
        for (const std::span<const std::uint8_t> piece : pieces) {
            if (left == 0) {
                break;
            }
            landing.push_back(piece.first(std::min(left, piece.size())));
            left -= landing.back().size();
        }
        IoResult written = landing.empty() ? IoResult{} : inner_->writeGathered(offset, landing);
        // A stopped caller learns nothing of what landed, so 0 bytes are reported even if some
        // reached the file.
        if (verdict.action == FaultyVerdict::kTornStop) {
            return {error::kAccessDenied, 0};
        }
        return {written.ok() ? error::kAccessDenied : written.error, written.bytes};
    }
    }
    return {error::kAccessDenied, 0};
}

int FaultyFile::flush() {
    if (int error = refusal(FaultyCall::kFlush)) {
        return error;
    }
    return inner_->flush();
}

int FaultyFile::setLength(std::uint64_t length) {
    if (int error = refusal(FaultyCall::kSetLength)) {
        return error;
    }
    return inner_->setLength(length);
}

int FaultyFile::length(std::uint64_t& length) {
    if (int error = refusal(FaultyCall::kLength)) {
        return error;
    }
    return inner_->length(length);
}

int FaultyFile::tryLock(std::uint64_t offset, std::uint64_t length) {
    if (int error = refusal(FaultyCall::kLock)) {
        return error;
    }
    return inner_->tryLock(offset, length);
}

int FaultyFile::unlock(std::uint64_t offset, std::uint64_t length) {
    if (int error = refusal(FaultyCall::kUnlock)) {
        return error;
    }
    return inner_->unlock(offset, length);
}

} // namespace shv::storage::os
