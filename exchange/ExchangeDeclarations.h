#pragma once

#include "catalogue/BookRecord.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/os/OsFile.h"
#include "storage/table/TableDeclaration.h"

#include <string>

namespace shv::exchange {

// The two files of a conversion, declared the way the conversions declare them.

// REELCSV (prefix CSV): the comma-delimited exchange file, driver "BASIC", the 37 fields of the
// book record in the same order, types and sizes (14516 bytes), no keys, no option text. The
// declaration a conversion writes through carries the create attribute.
storage::TableDeclaration reelCsvDeclaration(bool createAllowed);

// REELVARIUM1 (prefix IN): the book table through the storage engine, the same fields, sizes and
// keys as REELVARIUM. The engine declaration stores the MOV labels whichever declaration writes
// the table (catalogue/BookDeclaration.h), so a catalogue made through it is the kind the main
// window makes and opens. It carries the create attribute where a conversion writes it.
storage::TableDeclaration reelvarium1Declaration(bool createAllowed);

// How the conversions open both files: read and write, others may only read (22h).
constexpr storage::os::OpenMode kConversionOpenMode =
    storage::os::OpenMode::of(storage::os::OpenMode::kReadWrite, storage::os::OpenMode::kDenyWrite);

// Binds `declared` as REELCSV over the record buffer `CSV`, named by `CSVFILE`.
void declareReelCsv(storage::DeclaredFile& declared, catalogue::BookRecord& CSV,
                    const std::string& CSVFILE, bool createAllowed);
// Binds `declared` as REELVARIUM1 over the record buffer `IN`, named by `REEL1FILE`.
void declareReelvarium1(storage::DeclaredFile& declared, catalogue::BookRecord& IN,
                        const std::string& REEL1FILE, bool createAllowed);

} // namespace shv::exchange
