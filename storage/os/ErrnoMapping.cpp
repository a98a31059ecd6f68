#include "storage/os/ErrnoMapping.h"

#include "storage/Status.h"

#include <cerrno>

namespace shv::storage::os {

int errorFromErrno(int errnoValue, ErrnoContext context) {
    switch (errnoValue) {
    case 0:
        return 0;
    case ENOENT:
    case ENOTDIR: // a path component is not a directory: the file cannot be there
        return error::kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return error::kAccessDenied;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL:
        return context == ErrnoContext::kPath ? error::kInvalidFilename : errnoValue;
    default:
        return errnoValue;
    }
}

} // namespace shv::storage::os
