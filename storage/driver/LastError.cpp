#include "storage/driver/LastError.h"

namespace shv::storage {

void LastError::record(Status status, std::string_view fileName) {
    code_ = status.error;
    text_ = std::string(errorText(status.error));
    file_ = std::string(fileName);
    if (status.error == error::kFileSystemError) {
        fileErrorCode_ = status.status;
        // Without a file name the engine cannot point at a file.
        fileErrorText_ =
            fileName.empty() ? std::string("File Driver Error") : std::string(kCorruptionMessage);
    } else {
        fileErrorCode_ = 0;
        fileErrorText_.clear();
    }
}

} // namespace shv::storage
