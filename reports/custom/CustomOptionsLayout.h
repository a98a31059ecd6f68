#pragma once

#include "platform/ControlTable.h"
#include "reports/listings/SortedListings.h"

#include <QSize>
#include <vector>

namespace shv::reports {

// The options dialog of the custom report, "Set Custom Report Options", in dialog units.
inline constexpr QSize kCustomOptionsSize(320, 215);

// One print check box: its label and the caption (FIELDn) it shows.
struct PrintCheck {
    const char* label; // "?PRINTTITLE"
    int fieldNumber;   // 1 for FIELD1
};
// The sixteen field check boxes: the left column from the top, then the right column.
inline constexpr PrintCheck kPrintChecks[] = {
    {"?PRINTTITLE", 1},      {"?PRINTAUTHOR", 3},     {"?PRINTLOCATION", 4}, {"?PRINTEDITION", 5},
    {"?PRINTCATEGORY", 2},   {"?PRINTREVIEW", 6},     {"?PRINTRATING", 15},  {"?PRINTISBN", 9},
    {"?PRINTCONDITION", 13}, {"?PRINTPUBLISHER", 12}, {"?PRINTLENGTH", 7},   {"?PRINTVALUE", 8},
    {"?PRINTCOPYDATE", 10},  {"?PRINTPRINTDATE", 11}, {"?PRINTCUSTOM1", 17}, {"?PRINTCUSTOM2", 18},
};

// The controls of the dialog; the check boxes carry the captions as the window shows them.
std::vector<platform::ControlDeclaration> customOptionsControls(const FieldCaptions& captions);

} // namespace shv::reports
