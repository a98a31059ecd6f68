#pragma once

#include "catalogue/BookRecord.h"
#include "storage/Status.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileInterface.h"

#include <string>

namespace shv::exchange {

// Gives the open REELCSV a line feed as its end of record when its text ends lines so (as
// spreadsheets on Linux and macOS write them); the exchange file's own end of record is carriage
// return and line feed. Only this file's option changes: the driver's defaults stay as they are.
void matchLineEnds(storage::FileInterface& files, storage::DeclaredFile& REELCSV);

// Reads the first line of the comma-delimited file CSVFILE into `CSV` as FROMCSV would take it
// (the 37 fields of the book record), and closes the file again. An empty file answers 33.
storage::Status readFirstLine(storage::FileInterface& files, const std::string& CSVFILE,
                              catalogue::BookRecord& CSV);

} // namespace shv::exchange
