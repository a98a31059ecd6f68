/*
 * Checks a table of errno values against the codes returned for a path and for an open handle.
 */
#include "storage/os/ErrnoMapping.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace shv::storage::os {
namespace {

TEST(ErrnoMapping, SystemErrorsBecomeFileInterfaceCodes) {
    struct Case {
        int errnoValue;
        int onPath;
        int onHandle;
    };
    // The two columns differ where the fault lies in the name: ENAMETOOLONG and EINVAL give 45 on
    // a path but keep their own number on a handle.
    const Case cases[] = {
        {0, 0, 0},
        {ENOENT, 2, 2},
        {ENOTDIR, 2, 2},
        {EACCES, 5, 5},
        {EPERM, 5, 5},
        {EROFS, 5, 5},
        {EISDIR, 5, 5},
        {ENAMETOOLONG, 45, ENAMETOOLONG},
        {EINVAL, 45, EINVAL},
        {ENOSPC, ENOSPC, ENOSPC}, // 28: disk full keeps the system's number
        {EIO, EIO, EIO},
        {EDQUOT, EDQUOT, EDQUOT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorFromErrno(c.errnoValue, ErrnoContext::kPath), c.onPath) << c.errnoValue;
        EXPECT_EQ(errorFromErrno(c.errnoValue, ErrnoContext::kHandle), c.onHandle) << c.errnoValue;
    }
}

} // namespace
} // namespace shv::storage::os
