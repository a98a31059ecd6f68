#include "exchange/CsvFile.h"

namespace shv::exchange {

using storage::Status;
namespace error = storage::error;

// Only shared opens (deny none) lock: the first byte of the file, held while the lock count is
// above 0. Appends count themselves in while they write, so a LOCK keeps the lock across them.

Status CsvFile::lock() {
    return lockWith(std::nullopt);
}
Status CsvFile::lock(unsigned seconds) {
    return lockWith(seconds);
}

Status CsvFile::lockWith(std::optional<unsigned> seconds) {
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    if (!shared_ || lockCount_ > 0) {
        ++lockCount_;
        return Status::success();
    }
    for (unsigned waited = 0;; ++waited) {
        const int failure = file_->tryLock(0, 1);
        if (failure == 0)
            break;
        if (failure != error::kAccessDenied)
            return Status::failure(failure);
        if (seconds && waited >= *seconds)
            return Status::failure(error::kFileAlreadyLocked);
        waitOneSecond_();
    }
    ++lockCount_;
    return Status::success();
}

Status CsvFile::unlock() {
    if (!file_)
        return Status::failure(error::kFileNotOpen);
    if (lockCount_ == 0)
        return Status::success();
    if (--lockCount_ == 0 && shared_)
        return Status::failure(file_->unlock(0, 1));
    return Status::success();
}

} // namespace shv::exchange
