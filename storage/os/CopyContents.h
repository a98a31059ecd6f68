#pragma once

#include "storage/os/OsFile.h"

namespace shv::storage::os {

// Copies every byte of `source` to the start of `target`, sets the target's length to the
// source's and flushes the target. A short write counts as error 5.
int copyContents(OsFile& source, OsFile& target);

// Copies the file at `from` to `to` through `fileSystem`: the source opened read-only with
// writers kept out, the target created (or emptied) for this copy alone. A copy that fails
// part-way removes the target, so no half-copied file is left behind.
int copyFile(FileSystem& fileSystem, const std::string& from, const std::string& to);

} // namespace shv::storage::os
