#pragma once

#include "catalogue/BookTable.h"
#include "storage/table/TableDeclaration.h"

namespace shv::catalogue {

// The book table as the storage engine is told about it: the 37 fields and 24 keys of the
// book record, with the create attribute.
//
// A catalogue file's book table looks the same whichever declaration wrote it: the stored field
// names are always the MOV labels ("MOV:TITLE"), pictures are empty, keys have no external name
// and are labelled "MOV:<key name>". So a catalogue made by a conversion through REELVARIUM1
// is byte for byte the kind of file the main window creates, and either declaration opens it.
storage::TableDeclaration bookEngineDeclaration();

} // namespace shv::catalogue
