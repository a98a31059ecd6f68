#pragma once

#include "storage/table/TableDeclaration.h"

#include <string>

namespace shv::exchange {

// The name the comma-delimited driver is registered under, and its description.
constexpr const char* kCsvDriverName = "BASIC";
constexpr const char* kCsvDriverDescription = "Basic (Comma Delimited)";

// What a program declares about a comma-delimited file: the record (length, fields; keys and
// memos are not allowed), the create attribute, and the option text applied at every OPEN
// ("/" starts each option, e.g. "/QUICKSCAN=OFF/FILEBUFFERS=8").
struct CsvDeclaration {
    storage::TableDeclaration table;
    std::string optionText;
};

} // namespace shv::exchange
