#pragma once

#include "storage/os/OsFile.h"

namespace shv::storage::os {

// Copies every byte of `source` to the start of `target`, sets the target's length to the
// source's and flushes the target. A short write counts as error 5.
int copyContents(OsFile& source, OsFile& target);

} // namespace shv::storage::os
