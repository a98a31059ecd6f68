#pragma once

#include "storage/Status.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileDriver.h"
#include "storage/driver/KeyedTable.h"

namespace shv::storage {

// The engine driver's side of BUILD over the key build of the keys layer: every key that is
// neither build-only nor a run-time index (BUILD of the file), one key, or a run-time index
// defined by its component text and built in memory. The rows are read through the declared
// file's record buffer, which holds the last row read afterwards. The file must be in write
// mode (a modifying operation has begun).
//
// `cancel` is asked at every progress step before the program's own callback; when it answers
// true the build is cancelled (a CLOSE asked for from inside the progress callback).
Status buildKeys(KeyedTable& table, DeclaredFile& file, const BuildRequest& request, bool fullBuild,
                 const std::function<bool()>& cancel);

} // namespace shv::storage
