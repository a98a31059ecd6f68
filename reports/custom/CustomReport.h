#pragma once

#include "catalogue/BookRecord.h"
#include "reports/listings/SortedListings.h"
#include "reports/run/ReportProcedure.h"
#include "storage/driver/DeclaredFile.h"
#include "storage/driver/FileInterface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shv::reports {

// The choices the custom report's options dialog and the report share. They are not saved:
// they keep their values until the program ends (the dialog shows the last ones again).
struct CustomReportChoices {
    std::uint8_t PRINTTITLE = 0;
    std::uint8_t PRINTAUTHOR = 0;
    std::uint8_t PRINTLOCATION = 0;
    std::uint8_t PRINTEDITION = 0;
    std::uint8_t PRINTCATEGORY = 0;
    std::uint8_t PRINTREVIEW = 0;
    std::uint8_t PRINTRATING = 0;
    std::uint8_t PRINTISBN = 0;
    std::uint8_t PRINTCONDITION = 0;
    std::uint8_t PRINTPUBLISHER = 0;
    std::uint8_t PRINTLENGTH = 0;
    std::uint8_t PRINTVALUE = 0;
    std::uint8_t PRINTCOPYDATE = 0;
    std::uint8_t PRINTPRINTDATE = 0;
    std::uint8_t PRINTCUSTOM1 = 0;
    std::uint8_t PRINTCUSTOM2 = 0;
    std::uint8_t PRINTBIGREVIEW = 0; // the notes
    std::string CUSTOMKEY;           // the display name of the field that orders the report
    std::string RANGELOW;            // the lowest value of that field to print
    std::string RANGEHIGH;           // the highest
    std::uint8_t CANCELPRINT = 0;    // 1 when the options dialog was left with Cancel
};
// The program's choices.
CustomReportChoices& customChoices();

// A sort-field name resolved to a book field: its number among FIELD1..FIELD18, the field's
// label, the key that orders it and the filter that limits it to the range.
struct CustomField {
    int fieldNumber = 0;
    std::string label;  // "MOV:TITLE"
    std::string key;    // "MOV:TITLEKEYKEY"
    std::string filter; // "UPPER(MOV:Title) >= UPPER(RangeLow) AND ..."
};
// Compares the name with the captions in the fixed order title, author, location, edition,
// category, review, rating, ISBN, condition, publisher, length, value, publish date, print
// date, custom 1, custom 2; the first equal one wins (trailing blanks ignored, case
// significant; the publish date's caption counts with its first 15 characters). None when the
// name is none of them.
std::optional<CustomField> resolveCustomKey(std::string_view name, const FieldCaptions& captions);

// Sets the print flag of a field by its band name (title, author, location, edition,
// category, condition, publisher, rating, review, printdate, value, length, isbn, copydate,
// custom1, custom2; any case). False for a name that is none of them.
bool choosePrintedField(CustomReportChoices& choices, std::string_view bandName);

// The custom report for the choices: CUSTOMREPORT2. The range limits default to "0" and
// "zzzzzzzzzzzz" when blank (the choices are updated, as the report does before its run) and
// are known to the filter as RangeLow and RangeHigh. The choices must outlive the procedure.
ReportProcedure customReport(CustomReportChoices& choices, const FieldCaptions& captions);

// The values the sort field takes in the catalogue, ascending, each once: the range lists of
// the options dialog. The table must be open; its header record is passed over. Empty when the
// name resolves to no field. A read failure gives the values read so far and `failed` true.
std::vector<std::string> customRangeValues(storage::FileInterface& files,
                                           storage::DeclaredFile& table, catalogue::BookRecord& MOV,
                                           std::string_view name, const FieldCaptions& captions,
                                           bool* failed = nullptr);

} // namespace shv::reports
