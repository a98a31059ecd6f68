#pragma once

#include "catalogue/BookRecord.h"

namespace shv::exchange {

// The record copy of the conversions (ASSIGNRECORD): the target record is cleared, then each of
// the 37 fields of the source is assigned to the field of the same name in the target, in
// declaration order, the groups CREATED and CHANGED with their members. Nothing is converted,
// computed or checked: derived texts, the DELETED flag and the stamps travel as stored. TOCSV
// copies IN to CSV, FROMCSV CSV to IN.
void ASSIGNRECORD(const catalogue::BookRecord& source, catalogue::BookRecord& target);

} // namespace shv::exchange
