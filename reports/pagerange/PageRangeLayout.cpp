#include "reports/pagerange/PageRangeLayout.h"

namespace shv::reports {

using platform::ControlKind;
using platform::ControlSpec;

std::vector<ControlSpec> printPageWindowControls() {
    std::vector<ControlSpec> specs(8);
    specs[0].label = "?CHOOSEPROMPT";
    specs[0].fieldNumber = 1;
    specs[0].kind = ControlKind::String;
    specs[0].place = {15, 10, 0, 0};
    specs[0].text = "Choose Print Range";
    specs[0].fontFamily = "MS Sans Serif";
    specs[0].fontSize = 14;
    specs[0].bold = true;
    specs[0].colour = QColor(0, 0, 128);

    specs[1].label = "?PRINTRANGE";
    specs[1].fieldNumber = 2;
    specs[1].kind = ControlKind::Option;
    specs[1].place = {15, 30, 120, 72};
    specs[1].text = "Print Range";

    specs[2].label = "?ALLPAGES";
    specs[2].fieldNumber = 3;
    specs[2].kind = ControlKind::Radio;
    specs[2].place = {20, 42, 0, 0};
    specs[2].text = "All Pages";
    specs[2].parent = "?PRINTRANGE";

    specs[3].label = "?RANGE";
    specs[3].fieldNumber = 4;
    specs[3].kind = ControlKind::Radio;
    specs[3].place = {20, 66, 0, 0};
    specs[3].text = "Range";
    specs[3].parent = "?PRINTRANGE";

    specs[4].label = "?FROMPAGE";
    specs[4].fieldNumber = 5;
    specs[4].kind = ControlKind::Entry;
    specs[4].place = {80, 66, 40, 12};
    specs[4].picture = "n6";
    specs[4].accessibleName = "From page";
    specs[4].tip = "The first page to print";

    specs[5].label = "?TOPAGE";
    specs[5].fieldNumber = 6;
    specs[5].kind = ControlKind::Entry;
    specs[5].place = {80, 84, 40, 12};
    specs[5].picture = "n6";
    specs[5].accessibleName = "To page";
    specs[5].tip = "The last page to print";

    specs[6].label = "?OK";
    specs[6].fieldNumber = 7;
    specs[6].kind = ControlKind::Button;
    specs[6].place = {38, 110, 35, 14};
    specs[6].text = "Print";
    specs[6].flags = platform::DefaultButton;

    specs[7].label = "?CANCEL";
    specs[7].fieldNumber = 8;
    specs[7].kind = ControlKind::Button;
    specs[7].place = {78, 110, 35, 14};
    specs[7].text = "Cancel";
    return specs;
}

} // namespace shv::reports
