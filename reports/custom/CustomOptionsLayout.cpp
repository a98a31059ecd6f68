#include "reports/custom/CustomOptionsLayout.h"

#include "catalogue/Windows1252.h"

namespace shv::reports {

using platform::ControlKind;
using platform::ControlSpec;

namespace {

const QColor kNavy(0, 0, 128);

ControlSpec control(const char* label, ControlKind kind, QRect place, const char* text = "") {
    ControlSpec spec;
    spec.label = QString::fromLatin1(label);
    spec.kind = kind;
    spec.place = place;
    spec.text = QString::fromLatin1(text);
    return spec;
}

ControlSpec boldText(const char* label, QRect place, const char* text, bool navy = false) {
    ControlSpec spec = control(label, ControlKind::String, place, text);
    spec.fontFamily = QStringLiteral("MS Sans Serif");
    spec.fontSize = 8;
    spec.bold = true;
    if (navy) {
        spec.colour = kNavy;
    }
    return spec;
}

} // namespace

std::vector<ControlSpec> customOptionsControls(const FieldCaptions& captions) {
    std::vector<ControlSpec> specs;
    ControlSpec heading = control("?SELECTOPTIONS", ControlKind::String, {95, 5, 0, 0},
                                  "Select Options for Printing");
    heading.fontFamily = QStringLiteral("MS Sans Serif");
    heading.fontSize = 14;
    heading.bold = true;
    heading.colour = kNavy;
    specs.push_back(heading);
    specs.push_back(boldText("?SELECTFIELDS", {15, 33, 0, 0}, "Select Fields to print:"));

    // Ten rows on the left, six on the right, 15 units apart; each box shows its field's
    // current name beside the check.
    int row = 0;
    for (const PrintCheck& check : kPrintChecks) {
        const bool left = row < 10;
        const int y = 50 + 15 * (left ? row : row - 10);
        ControlSpec box = control(check.label, ControlKind::Check,
                                  left ? QRect(15, y, 63, 10) : QRect(80, y, 85, 10));
        box.text = QString::fromStdString(
            catalogue::windows1252ToUtf8(captions[static_cast<std::size_t>(check.fieldNumber)]));
        box.fontFamily = QStringLiteral("MS Sans Serif");
        box.fontSize = 8;
        box.bold = true;
        specs.push_back(box);
        ++row;
    }
    ControlSpec notes =
        control("?PRINTBIGREVIEW", ControlKind::Check, {80, 170, 85, 10}, "Notes Text");
    specs.push_back(notes);

    specs.push_back(control("?SORTPROMPT", ControlKind::String, {170, 33, 0, 0}, "Sort By:"));
    ControlSpec key = control("?CUSTOMKEY", ControlKind::Combo, {170, 45, 130, 0});
    key.inputLimit = 40; // CUSTOMKEY holds 40 characters
    key.accessibleName = QStringLiteral("Sort By");
    specs.push_back(key);
    specs.push_back(boldText("?RANGEPROMPT", {170, 70, 0, 0}, "Select printing Range", true));
    specs.push_back(control("?FROMPROMPT", ControlKind::String, {180, 88, 0, 0}, "Print from:"));
    ControlSpec low = control("?RANGELOW", ControlKind::Combo, {170, 100, 130, 0});
    low.inputLimit = 100; // RANGELOW and RANGEHIGH hold 100 characters
    low.accessibleName = QStringLiteral("Print from");
    specs.push_back(low);
    specs.push_back(control("?TOPROMPT", ControlKind::String, {170, 118, 0, 0}, "To:"));
    ControlSpec high = control("?RANGEHIGH", ControlKind::Combo, {170, 130, 130, 0});
    high.inputLimit = 100;
    high.accessibleName = QStringLiteral("To");
    specs.push_back(high);

    ControlSpec print = control("?PRINT2", ControlKind::Button, {180, 165, 40, 14}, "Print");
    print.flags = platform::DefaultButton;
    specs.push_back(print);
    ControlSpec cancel = control("?CANCEL", ControlKind::Button, {250, 165, 40, 14}, "Cancel");
    cancel.icon = QStringLiteral("cancel.ico");
    specs.push_back(cancel);

    int number = 1;
    for (ControlSpec& spec : specs) {
        spec.fieldNumber = number++;
    }
    return specs;
}

} // namespace shv::reports
