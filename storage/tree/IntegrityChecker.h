#pragma once

#include "storage/tree/PhysicalFile.h"
#include "storage/tree/TreeChecker.h"

namespace shv::storage {

// Checks a whole committed catalogue file: the header and its zone table (ordered,
// non-overlapping), the identifier counter, every page reachable exactly once from the root
// and lying on a slot of the zone of its size, every slot of every zone holding a reachable
// page, the stored bytes of each page (stored size matching the zone, own address, 0xB0
// padding, framing) and every tree invariant of checkTree. Changes not yet committed are not
// looked at; run it between operations.
CheckReport checkFile(PhysicalFile& file);

} // namespace shv::storage
