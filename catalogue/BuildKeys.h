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

// The same texts for a record that comes from outside, such as a spreadsheet's comma-delimited
// file without these columns: a blank MOV.TITLEKEY or MOV.AUTHORKEY is built as BUILDKEYS builds
// it, one that is present stays exactly as stored. A record with a blank title is left alone: it
// is the header record or one the next load purges, neither is listed, and an exported one must
// come back byte for byte.
void fillBlankKeys(BookRecord& MOV);

} // namespace shv::catalogue
