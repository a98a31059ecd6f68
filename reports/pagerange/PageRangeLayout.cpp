/*
 * Describes the page-range dialog as a table of control declarations, which PrintPageWindow passes
 * to its ControlTable. The window then fetches the radio buttons, entries and push buttons by
 * label, so a label changed here must change there too. The prompt and the group frame are
 * declared but never fetched by the window.
 */
#include "reports/pagerange/PageRangeLayout.h"

namespace shv::reports {

using platform::ControlDeclaration;
using platform::ControlKind;

std::vector<ControlDeclaration> printPageWindowControls() {
    // Sized up front and filled by index, so a ninth control needs a larger count. Field numbers
    // run one ahead of the index, 1 to 8.
    std::vector<ControlDeclaration> declarations(8);
    declarations[0].label = "?CHOOSEPROMPT";
    declarations[0].fieldNumber = 1;
    declarations[0].kind = ControlKind::String;
    declarations[0].place = {15, 10, 0, 0};
    declarations[0].text = "Choose Print Range";
    declarations[0].fontFamily = "MS Sans Serif";
    declarations[0].fontSize = 14;
    declarations[0].bold = true;
    declarations[0].colour = QColor(0, 0, 128);

    declarations[1].label = "?PRINTRANGE";
    declarations[1].fieldNumber = 2;
    declarations[1].kind = ControlKind::Option;
    // The frame ends at y = 30 + 72 = 102, above the buttons at y = 110.
    declarations[1].place = {15, 30, 120, 72};
    declarations[1].text = "Print Range";

    declarations[2].label = "?ALLPAGES";
    declarations[2].fieldNumber = 3;
    declarations[2].kind = ControlKind::Radio;
    declarations[2].place = {20, 42, 0, 0};
    declarations[2].text = "All Pages";
    declarations[2].parent = "?PRINTRANGE";

    declarations[3].label = "?RANGE";
    declarations[3].fieldNumber = 4;
    declarations[3].kind = ControlKind::Radio;
    declarations[3].place = {20, 66, 0, 0};
    declarations[3].text = "Range";
    declarations[3].parent = "?PRINTRANGE";

    declarations[4].label = "?FROMPAGE";
    declarations[4].fieldNumber = 5;
    declarations[4].kind = ControlKind::Entry;
    // Shares y = 66 with the Range button, so both stand on one row; the To entry follows 18 units
    // lower.
    declarations[4].place = {80, 66, 40, 12};
    declarations[4].picture = "n6";
    declarations[4].accessibleName = "From page";
    declarations[4].tip = "The first page to print";

    declarations[5].label = "?TOPAGE";
    declarations[5].fieldNumber = 6;
    declarations[5].kind = ControlKind::Entry;
    declarations[5].place = {80, 84, 40, 12};
    declarations[5].picture = "n6";
    declarations[5].accessibleName = "To page";
    declarations[5].tip = "The last page to print";

    declarations[6].label = "?OK";
    declarations[6].fieldNumber = 7;
    declarations[6].kind = ControlKind::Button;
    declarations[6].place = {38, 110, 35, 14};
    declarations[6].text = "Print";
    declarations[6].flags = platform::DefaultButton;

    declarations[7].label = "?CANCEL";
    declarations[7].fieldNumber = 8;
    declarations[7].kind = ControlKind::Button;
    // Starts at x = 78, five units after the Print button ends at 38 + 35 = 73.
    declarations[7].place = {78, 110, 35, 14};
    declarations[7].text = "Cancel";
    return declarations;
}

} // namespace shv::reports
