#include "storage/driver/LastError.h"

namespace shv::storage {

void LastError::record(Status status, std::string_view fileName) {
    // Recorded after every operation: the texts are assigned in place, so that the strings keep
    // their storage and a run of operations allocates nothing here.
    code_ = status.error;
    text_.assign(errorText(status.error));
    file_.assign(fileName);
    systemError_ = status.systemError;
    if (status.error == error::kFileSystemError) {
        fileErrorCode_ = status.status;
        // Without a file name the engine cannot point at a file; a refused system call is what
        // the system said about it.
        if (status.systemError != 0) {
            fileErrorText_.assign(systemErrorText(status.systemError));
        } else {
            fileErrorText_.assign(fileName.empty() ? std::string_view("File Driver Error")
                                                   : kCorruptionMessage);
        }
    } else {
        fileErrorCode_ = 0;
        fileErrorText_.clear();
    }
}

} // namespace shv::storage
