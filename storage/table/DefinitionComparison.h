#pragma once

#include "storage/Status.h"
#include "storage/table/StoredDefinition.h"

namespace shv::storage {

// Compares the definition a program declares with the one stored in the file, in stream order.
// Error 47 on any difference in: the version, record length, field, memo and key counts; per
// field the type, offset, element count, total size, overlay flag and field number; per memo
// the size (not when either side is a BLOB); per key the flags except the primary bit, the
// component count, and each component's field number and direction. Names, labels, pictures,
// decimal places, element sizes and memo flags may differ.
Status compareDefinitions(const StoredDefinition& declared, const StoredDefinition& stored);

} // namespace shv::storage
