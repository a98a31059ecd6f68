#pragma once

#include "storage/Status.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileDriver.h"
#include "storage/driver/KeyedTable.h"

namespace shv::storage {

// The key build of the keys layer, seen from the engine driver: build every key that is
// neither build-only nor a run-time index (BUILD of the file), one key, or define and build a
// run-time index in memory. The rows are read through the declared file's record buffer.
//
// Not wired yet: the keys layer has no build entry point so far, so keyBuildAvailable() is
// false and BUILD and PACK answer error 80.
bool keyBuildAvailable();
Status buildKeys(KeyedTable& table, DeclaredFile& file, const BuildRequest& request,
                 bool fullBuild);

} // namespace shv::storage
