/*
 * Describes the controls of the custom report options dialog as plain data, from which the window
 * builds its control table. Positions are in dialog units, which the window converts using its
 * font. The window finds controls again by their labels, so a label changed here must change there
 * too. The field names beside the check boxes come from the caller's captions, the other texts are
 * fixed.
 */
#include "reports/custom/CustomOptionsLayout.h"

#include "catalogue/Windows1252.h"

namespace shv::reports {

using platform::ControlDeclaration;
using platform::ControlKind;

namespace {

const QColor kNavy(0, 0, 128);

// Fills the parts common to the controls here; other members keep their defaults until the caller
// sets them. Label and text are read as Latin-1, so other text must be assigned afterwards.
ControlDeclaration control(const char* label, ControlKind kind, QRect place,
                           const char* text = "") {
    ControlDeclaration declared;
    declared.label = QString::fromLatin1(label);
    declared.kind = kind;
    declared.place = place;
    declared.text = QString::fromLatin1(text);
    return declared;
}

// Without navy the colour is left at the declaration's default.
ControlDeclaration boldText(const char* label, QRect place, const char* text, bool navy = false) {
    ControlDeclaration declared = control(label, ControlKind::String, place, text);
    declared.fontFamily = QStringLiteral("MS Sans Serif");
    declared.fontSize = 8;
    declared.bold = true;
    if (navy) {
        declared.colour = kNavy;
    }
    return declared;
}

} // namespace

std::vector<ControlDeclaration> customOptionsControls(const FieldCaptions& captions) {
    std::vector<ControlDeclaration> declarations;
    ControlDeclaration heading = control("?SELECTOPTIONS", ControlKind::String, {95, 5, 0, 0},
                                         "Select Options for Printing");
    heading.fontFamily = QStringLiteral("MS Sans Serif");
    heading.fontSize = 14;
    heading.bold = true;
    heading.colour = kNavy;
    declarations.push_back(heading);
    declarations.push_back(boldText("?SELECTFIELDS", {15, 33, 0, 0}, "Select Fields to print:"));

    // Ten rows on the left, six on the right, 15 units apart; each box shows its field's
    // current name beside the check.
    int row = 0;
    // The window looks up a print flag for each of these labels and uses the result unchecked, so
    // a new entry also needs one in flagOf().
    for (const PrintCheck& check : kPrintChecks) {
        const bool left = row < 10;
        // Row 9 gives 50 + 15 * 9 = 185, the foot of the left column; row 10 starts the right one
        // at 50 again. Row 18 would land at 170, on the notes box.
        const int y = 50 + 15 * (left ? row : row - 10);
        ControlDeclaration box = control(check.label, ControlKind::Check,
                                         left ? QRect(15, y, 63, 10) : QRect(80, y, 85, 10));
        // Captions are Windows-1252, so they are converted instead of going through control(),
        // which would misread characters such as curly quotes.
        box.text = QString::fromStdString(
            catalogue::windows1252ToUtf8(captions[static_cast<std::size_t>(check.fieldNumber)]));
        box.fontFamily = QStringLiteral("MS Sans Serif");
        box.fontSize = 8;
        box.bold = true;
        declarations.push_back(box);
        ++row;
    }
    // Not part of kPrintChecks, so it is placed by hand, just as the window handles its label
    // separately.
    ControlDeclaration notes =
        control("?PRINTBIGREVIEW", ControlKind::Check, {80, 170, 85, 10}, "Notes Text");
    declarations.push_back(notes);

    declarations.push_back(
        control("?SORTPROMPT", ControlKind::String, {170, 33, 0, 0}, "Sort By:"));
    ControlDeclaration key = control("?CUSTOMKEY", ControlKind::Combo, {170, 45, 130, 0});
    // The window's validator for this combo uses the same limit; change both together.
    key.inputLimit = 40; // CUSTOMKEY holds 40 characters
    // The prompt is a separate control, so the combo carries its own name for assistive tools.
    key.accessibleName = QStringLiteral("Sort By");
    declarations.push_back(key);
    declarations.push_back(
        boldText("?RANGEPROMPT", {170, 70, 0, 0}, "Select printing Range", true));
    declarations.push_back(
        control("?FROMPROMPT", ControlKind::String, {180, 88, 0, 0}, "Print from:"));
    ControlDeclaration low = control("?RANGELOW", ControlKind::Combo, {170, 100, 130, 0});
    low.inputLimit = 100; // RANGELOW and RANGEHIGH hold 100 characters
    low.accessibleName = QStringLiteral("Print from");
    declarations.push_back(low);
    declarations.push_back(control("?TOPROMPT", ControlKind::String, {170, 118, 0, 0}, "To:"));
    ControlDeclaration high = control("?RANGEHIGH", ControlKind::Combo, {170, 130, 130, 0});
    high.inputLimit = 100;
    high.accessibleName = QStringLiteral("To");
    declarations.push_back(high);

    ControlDeclaration print = control("?PRINT2", ControlKind::Button, {180, 165, 40, 14}, "Print");
    print.flags = platform::DefaultButton;
    declarations.push_back(print);
    ControlDeclaration cancel =
        control("?CANCEL", ControlKind::Button, {250, 165, 40, 14}, "Cancel");
    cancel.icon = QStringLiteral("cancel.ico");
    declarations.push_back(cancel);

    // Numbers follow the order of declaration, from 1, so inserting a control shifts the number of
    // those after it.
    int number = 1;
    for (ControlDeclaration& declared : declarations) {
        declared.fieldNumber = number++;
    }
    return declarations;
}

} // namespace shv::reports
