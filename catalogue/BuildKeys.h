#pragma once

#include "catalogue/BookRecord.h"

namespace shv::catalogue {

// BUILDKEYS: computes the two derived display texts of the record buffer before a new version
// is written.
//   MOV.TITLEKEY  = title + " (" + author + ")" with trailing blanks removed from both, cut to
//                   50 characters (a book without author gets title + " ()");
//   MOV.AUTHORKEY = author + " (" + title + ")" likewise, cut to 80 characters, or blank when
//                   the author is blank.
// No case folding or other normalisation: these texts are what the lists show and sort by.
void BUILDKEYS(BookRecord& MOV);

} // namespace shv::catalogue
